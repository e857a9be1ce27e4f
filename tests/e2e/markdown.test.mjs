// The Markdown preview on the real program: Ctrl+M from the main editor and
// from the preview, saves that reach it, a picture and a link to a second
// document, and a document that tries to run script.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { workspace, withEditor, tabs, waitFor } from './main-helpers.mjs';
import { sleep } from './harness.mjs';
import { Key } from 'selenium-webdriver';
import { C, ctrl, openMarkdown, picture, writeFiles } from './markdown-helpers.mjs';

test('Ctrl+M opens the rendered document, a save updates it, Ctrl+M in either window closes it', { timeout: 120000 }, async () => {
  const ws = workspace();
  writeFiles(ws.dir, { 'story.md': '# 第一章\n\n雨が**降っていた**。\n\n- 傘\n- 靴\n' });
  await withEditor(ws, { args: [ws.file('story.md')] }, async (s) => {
    await openMarkdown(s, () => document.querySelector('#markdown-content h1')?.textContent === '第一章');
    const shown = await s.run(() => {
      const c = document.getElementById('markdown-content');
      return { body: c.className, strong: c.querySelector('strong').textContent, items: c.querySelectorAll('li').length, title: document.title, mode: document.getElementById('preview-mode-select').value };
    });
    assert.deepEqual(shown, { body: 'markdown-body', strong: '降っていた', items: 2, title: 'Markdown Preview', mode: 'markdown' });

    // Typed and saved in the main editor, the text reaches the preview.
    await s.window('main');
    await s.driver.findElement({ css: '.cm-content' }).click();
    await s.driver.actions().keyDown(C).sendKeys(Key.END).keyUp(C).perform();
    await s.driver.actions().sendKeys('\n\n## 第二章').perform();
    await ctrl(s, 's');
    await s.window('markdown');
    await s.waitForPage(() => document.querySelector('#markdown-content h2')?.textContent === '第二章', { message: 'the saved text' });

    // Ctrl+M in the preview closes it; Ctrl+M in the main editor opens it again.
    await ctrl(s, 'm').catch(() => {});
    await waitFor(async () => !(await s.hasWindow('markdown')), { message: 'closed by its own Ctrl+M' });
    await s.window('main');
    // The key-up went to a window that is gone.
    await s.driver.actions().clear();
    await openMarkdown(s, () => !!document.querySelector('#markdown-content h2'));
    await s.window('main');
    await ctrl(s, 'm');
    await waitFor(async () => !(await s.hasWindow('markdown')), { message: 'closed by the main editor\'s Ctrl+M' });
  });
});

test('a picture beside the document shows; a link opens its document as a tab and the preview follows', { timeout: 120000 }, async () => {
  const ws = workspace();
  const docs = ws.file('docs');
  fs.mkdirSync(`${docs}/img`, { recursive: true });
  fs.copyFileSync(picture, `${docs}/img/表紙.png`);
  writeFiles(docs, {
    'index.md': '# 目次\n\n![表紙](./img/表紙.png)\n\n[第1章へ](第1章.md)\n',
    '第1章.md': '# 第1章\n\n[次へ](a%20b.md#top)\n',
    'a b.md': '# 幕間\n\n[目次に戻る](./sub/../index.md)\n',
  });
  const index = `${docs}/index.md`;
  await withEditor(ws, { args: [index] }, async (s) => {
    await openMarkdown(s, () => document.querySelector('#markdown-content h1')?.textContent === '目次');
    const img = await s.waitForPage(() => {
      const i = document.querySelector('#markdown-content img');
      return i.complete && i.naturalWidth > 0 && { src: i.getAttribute('src'), width: i.naturalWidth };
    }, { message: 'the picture loaded' });
    assert.equal(img.src, `asset://localhost/${encodeURIComponent(`${docs}/img/表紙.png`)}`);

    const follow = async (label, heading) => {
      await s.window('markdown');
      await s.driver.findElement({ linkText: label }).click();
      await s.waitForPage((h) => document.querySelector('#markdown-content h1')?.textContent === h, { message: `the preview on ${heading}` }, heading);
    };
    await follow('第1章へ', '第1章');
    await s.window('main');
    assert.deepEqual((await tabs(s)).paths, [index, `${docs}/第1章.md`]);
    await follow('次へ', '幕間');
    await follow('目次に戻る', '目次');
    assert.equal(await s.run(() => location.pathname), '/markdown.html');
    await s.window('main');
    const t = await tabs(s);
    // The way back found the open tab: one path per file.
    assert.deepEqual([t.paths, t.active], [[index, `${docs}/第1章.md`, `${docs}/a b.md`], index]);
  });
});

test('a document that tries to run script runs nothing; its style elements act on the whole page in HTML mode', { timeout: 120000 }, async () => {
  const ws = workspace();
  writeFiles(ws.dir, {
    'evil.md': [
      '<style>.title-bar { background: rgb(1, 2, 3); } p.red { color: rgb(200, 0, 0); }</style>',
      '',
      '<script>window.__ran = "script"</script>',
      '',
      '<p class="red">赤い<span style="color: rgb(0, 128, 0)">緑</span></p>',
      '<img src="missing.png" onerror="window.__ran = \'onerror\'">',
      '<a id="bad" href="javascript:window.__ran=\'link\'">押してね</a>',
      '[押してね2](javascript:window.__ran=1)',
      '<meta http-equiv="refresh" content="0;url=https://example.org/"><form action="https://example.org/"><button id="send">送信</button></form>',
    ].join('\n'),
  });
  await withEditor(ws, { args: [ws.file('evil.md')] }, async (s) => {
    await openMarkdown(s, () => !!document.querySelector('#markdown-content p.red'));
    for (const a of await s.driver.findElements({ css: '#markdown-content a' })) await a.click().catch(() => {});
    await sleep(500);
    const seen = () =>
      s.run(() => ({
        ran: window.__ran ?? null,
        path: location.pathname,
        left: document.querySelectorAll('#markdown-content script, #markdown-content meta, #markdown-content form, #markdown-content [onerror]').length,
        hrefs: [...document.querySelectorAll('#markdown-content a')].map((a) => a.getAttribute('href')),
        red: getComputedStyle(document.querySelector('#markdown-content p.red')).color,
        green: getComputedStyle(document.querySelector('#markdown-content p.red span')).color,
        bar: getComputedStyle(document.querySelector('.title-bar')).backgroundColor,
      }));
    // Markdown mode: the picture makes the markup be parsed, and the leading
    // style then lands in the head, which drops; style attributes stay.
    assert.deepEqual(await seen(), { ran: null, path: '/markdown.html', left: 0, hrefs: [null], red: 'rgb(30, 30, 30)', green: 'rgb(0, 128, 0)', bar: 'rgba(0, 0, 0, 0)' });
    await s.driver.findElement({ css: '#preview-mode-select option[value="html"]' }).click();
    await s.waitForPage(() => !document.getElementById('markdown-content').classList.contains('markdown-body'), { message: 'HTML mode' });
    for (const a of await s.driver.findElements({ css: '#markdown-content a' })) await a.click().catch(() => {});
    await sleep(500);
    assert.deepEqual(await seen(), { ran: null, path: '/markdown.html', left: 0, hrefs: [null], red: 'rgb(200, 0, 0)', green: 'rgb(0, 128, 0)', bar: 'rgb(1, 2, 3)' });
  });
});
