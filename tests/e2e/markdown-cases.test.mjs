// The Markdown preview's edge cases on the real program: front matter in
// both modes, picture sources, the stored mode, zoom bounds, scroll memory
// per document, in-page links and the jump to a heading.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { workspace, withEditor, writeSettings, readSettings, tempHome, waitFor, tabs } from './main-helpers.mjs';
import { C, clickTab, ctrl, openMarkdown, picture, sleep, writeFiles, xWheel } from './markdown-helpers.mjs';

const asset = (p) => `asset://localhost/${encodeURIComponent(p)}`;

/** Shows a tab's document in the preview: its entry in the main editor, then the preview's refresh button. */
async function showTab(s, file) {
  await clickTab(s, file);
  await s.waitForPage((f) => window.__editorApp.activeTabPath === f, { message: `the tab ${file}` }, file);
  await s.window('markdown');
  await s.driver.findElement({ id: 'btn-refresh' }).click();
  await s.waitForPage((f) => window.__markdownPage.state.filePath === f, { message: `the preview of ${file}` }, file);
  await sleep(300);
}

// What a case looks at in the content element.
function look() {
  const c = document.getElementById('markdown-content');
  const imgs = [...c.querySelectorAll('img')].map((i) => ({ alt: i.alt, src: i.getAttribute('src'), loaded: i.complete && i.naturalWidth > 0 }));
  return { markdownBody: c.classList.contains('markdown-body'), text: c.textContent.trim().replace(/\s+/g, ' '), first: c.firstElementChild?.tagName ?? null, imgs };
}

test('front matter, picture sources and the stored mode, document by document', { timeout: 150000 }, async () => {
  const ws = workspace();
  fs.mkdirSync(ws.file('img'));
  fs.copyFileSync(picture, ws.file('img/表紙.png'));
  const png = fs.readFileSync(picture).toString('base64');
  const cases = [
    // [file, text, mode, what the preview shows]
    ['fm.md', '---\ntitle: 題\nauthor: 著\n---\n# 本文', 'markdown', { first: 'H1', text: '本文' }],
    ['fm-end.md', '---\ntitle: 題\n---', 'markdown', { first: 'HR', text: 'title: 題' }],
    ['fm-empty.md', '---\n---\n前\n\n---\n後', 'markdown', { first: 'P', text: '後' }],
    [
      'pics.md',
      `![rel](./img/表紙.png) ![data](data:image/png;base64,${png}) ![web](https://example.invalid/a.png) ![plain](http://example.invalid/a.png) ![httpish](httpimg.png)`,
      'markdown',
      {
        imgs: [
          { alt: 'rel', src: asset(ws.file('img/表紙.png')), loaded: true },
          { alt: 'data', src: `data:image/png;base64,${png}`, loaded: true },
          { alt: 'web', src: 'https://example.invalid/a.png', loaded: false },
          // Neither converted nor admitted: no source at all.
          { alt: 'plain', src: null, loaded: false },
          { alt: 'httpish', src: null, loaded: false },
        ],
      },
    ],
    ['fm.html', '---\ntitle: x\n---\n  <h1>本文</h1>\n<!-- --- -->', 'html', { first: 'H1', text: '本文', markdownBody: false }],
    ['open.html', '--- <p>前</p> ', 'html', { first: 'P', text: '--- 前' }],
    ['tpl.html', '<img alt="tpl" src={`${import.meta.env.BASE_URL}img/表紙.png`}>', 'html', { imgs: [{ alt: 'tpl', src: asset(ws.file('img/表紙.png')), loaded: true }] }],
  ];
  for (const [name, text] of cases) fs.writeFileSync(ws.file(name), text);
  const home = tempHome();
  writeSettings(home, { sessionFilePaths: cases.map(([name]) => ws.file(name)) });
  await withEditor(ws, { home }, async (s) => {
    await waitFor(async () => (await tabs(s)).paths.length === cases.length, { message: 'the session' });
    await openMarkdown(s);
    for (const [name, , mode, want] of cases) {
      if ((await s.run(() => window.__markdownPage.state.previewMode)) !== mode) {
        await s.driver.findElement({ css: `#preview-mode-select option[value="${mode}"]` }).click();
        await s.waitForPage((m) => window.__markdownPage.state.previewMode === m, { message: mode }, mode);
      }
      await showTab(s, ws.file(name));
      if (want.imgs) await waitFor(async () => (await s.run(look)).imgs.every((i, n) => i.loaded === want.imgs[n].loaded), { message: `${name}: pictures`, timeout: 5000 }).catch(() => {});
      const got = await s.run(look);
      const seen = Object.fromEntries(Object.keys(want).map((k) => [k, got[k]]));
      assert.deepEqual(seen, want, name);
    }
    // The last mode chosen is stored and opens the next window.
    assert.equal(readSettings(home).lastPreviewMode, 'html');
    await s.driver.findElement({ id: 'btn-close' }).click().catch(() => {});
    await waitFor(async () => !(await s.hasWindow('markdown')), { message: 'closed by its button' });
    await s.window('main');
    await s.driver.actions().clear();
    await openMarkdown(s, () => document.getElementById('markdown-content').firstElementChild?.tagName === 'IMG');
    assert.deepEqual(await s.run(() => [document.getElementById('preview-mode-select').value, document.getElementById('markdown-content').className]), ['html', '']);
  });
});

const long = (title, n) => [`# ${title}`, '', ...Array.from({ length: n }, (_, i) => `## 節${i + 1}\n\n${'　雨は降りつづいていた。'.repeat(12)}\n`)].join('\n');

test('zoom bounds, scroll memory per document, in-page links and the jump to a heading', { timeout: 150000 }, async () => {
  const ws = workspace();
  writeFiles(ws.dir, { 'a.md': long('甲', 40) + '\n[上へ](#甲)\n', 'b.md': long('乙', 40) });
  const home = tempHome();
  writeSettings(home, { sessionFilePaths: [ws.file('a.md'), ws.file('b.md')] });
  await withEditor(ws, { home }, async (s) => {
    await waitFor(async () => (await tabs(s)).paths.length === 2, { message: 'the session' });
    await clickTab(s, ws.file('a.md'));
    await openMarkdown(s, () => document.querySelector('#markdown-content h1')?.textContent === '甲');
    const zoom = () => s.run(() => [window.__markdownPage.state.zoomPercent, document.getElementById('markdown-content').style.zoom]);
    assert.deepEqual(await zoom(), [100, '']);
    for (let i = 0; i < 22; i++) await s.driver.actions().keyDown(C).sendKeys('=').keyUp(C).perform();
    assert.deepEqual(await zoom(), [300, '300%']);
    await ctrl(s, '0');
    assert.deepEqual(await zoom(), [100, '100%']);
    await ctrl(s, '-');
    assert.deepEqual(await zoom(), [90, '90%']);
    // Ctrl with the wheel: down zooms out by 5, never below 50, and the page itself does not scroll.
    await xWheel(s, { withCtrl: true, times: 10 });
    assert.deepEqual(await zoom(), [50, '50%']);
    assert.equal(await s.run(() => document.getElementById('markdown-content').scrollTop), 0);
    await xWheel(s, { withCtrl: true, down: false });
    assert.deepEqual(await zoom(), [55, '55%']);
    const area = await s.driver.findElement({ id: 'markdown-content' });
    await ctrl(s, '0');

    // Wheel down in A, then B shows from the top, and A comes back where it was.
    const top = () => s.run(() => document.getElementById('markdown-content').scrollTop);
    await s.driver.actions().scroll(0, 0, 0, 900, area).perform();
    await waitFor(async () => (await top()) > 500, { message: 'A scrolled' });
    await sleep(200);
    const atA = await top();
    await clickTab(s, ws.file('b.md'));
    await s.window('markdown');
    await ctrl(s, 'r');
    await s.waitForPage(() => document.querySelector('#markdown-content h1')?.textContent === '乙', { message: 'B shown' });
    await sleep(400);
    assert.equal(await top(), 0);
    await s.driver.actions().scroll(0, 0, 0, 300, await s.driver.findElement({ id: 'markdown-content' })).perform();
    await sleep(300);
    await clickTab(s, ws.file('a.md'));
    await s.window('markdown');
    await s.driver.findElement({ id: 'btn-refresh' }).click();
    await s.waitForPage(() => document.querySelector('#markdown-content h1')?.textContent === '甲', { message: 'A again' });
    await s.waitForPage((y) => Math.abs(document.getElementById('markdown-content').scrollTop - y) <= 1, { message: 'A where it was' }, atA);

    // A "#" link does nothing, not even scroll inside the page.
    await s.driver.findElement({ linkText: '上へ' }).click().catch(() => {});
    await s.driver.actions().scroll(0, 0, 0, 20000, await s.driver.findElement({ id: 'markdown-content' })).perform();
    await sleep(300);
    const bottom = await top();
    await s.driver.findElement({ linkText: '上へ' }).click();
    await sleep(500);
    assert.deepEqual([await top(), await s.run(() => location.hash)], [bottom, '']);

    // A click on an outline heading in the main editor brings that heading to the top.
    await s.window('main');
    const item = await s.driver.findElement({ xpath: "//*[@id='outline-container']//*[contains(@class,'outline-text') and text()='節20']" });
    await item.click();
    await s.window('markdown');
    await s.waitForPage(() => {
      const h = [...document.querySelectorAll('#markdown-content h2')].find((e) => e.textContent === '節20');
      const c = document.getElementById('markdown-content').getBoundingClientRect();
      return Math.abs(h.getBoundingClientRect().top - c.top) <= 2;
    }, { message: 'the heading at the top', timeout: 15000 });
  });
});
