// The Markdown preview's title bar and keys on the real program: copy and
// save of the rendered markup, Open in browser, web links, the pin, the
// inspector, the theme, settings changes, a document without a file, and
// the keys the page swallows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import { Key } from 'selenium-webdriver';
import { workspace, withEditor, spyRequests, tabs, waitFor } from './main-helpers.mjs';
import { press } from './harness.mjs';
import { C, acceptAlert, ctrl, openMarkdown, picture, sleep, writeFiles } from './markdown-helpers.mjs';

const windowNames = () =>
  execFileSync('sh', ['-c', 'for w in $(xdotool search --onlyvisible --name ".*"); do xdotool getwindowname $w; done'], { encoding: 'utf8' }).split('\n');

const noAlert = async (s) => {
  await sleep(800);
  try {
    const a = await s.driver.switchTo().alert();
    return `alert: ${await a.getText()}`;
  } catch {
    return null;
  }
};

test('copy and save of the markup as shown, Open in browser, web links, pin and inspector', { timeout: 150000 }, async () => {
  const ws = workspace();
  fs.copyFileSync(picture, ws.file('cover.png'));
  writeFiles(ws.dir, { 'doc.md': '# 見出し\n\n![表紙](cover.png)\n\n[外へ](https://example.invalid/page)\n' });
  const doc = ws.file('doc.md');
  await withEditor(ws, { args: [doc] }, async (s) => {
    await openMarkdown(s, () => !!document.querySelector('#markdown-content img'));
    const markup = await s.run(() => document.getElementById('markdown-content').innerHTML);
    assert.match(markup, new RegExp(`src="asset://localhost/${encodeURIComponent(ws.file('cover.png'))}"`));

    await s.driver.findElement({ id: 'btn-copy-html' }).click();
    assert.equal(await acceptAlert(s), 'HTML Source Copied!');
    assert.equal(await s.invoke('plugin:clipboard|read_text', {}).then((r) => r.value), markup);

    const out = ws.file('out.html');
    ws.answer(out);
    await s.driver.findElement({ id: 'btn-save-html' }).click();
    assert.equal(await acceptAlert(s), 'HTML Saved!');
    assert.equal(fs.readFileSync(out, 'utf8'), markup);
    // Cancelled: nothing, not even a message.
    ws.answer(null);
    await s.driver.findElement({ id: 'btn-save-html' }).click();
    assert.equal(await noAlert(s), null);
    ws.answer(ws.file('no-such-folder/out.html'));
    await s.driver.findElement({ id: 'btn-save-html' }).click();
    assert.match(await acceptAlert(s), /^Save Failed: .+/);

    // The document's own file, and a web link, go to the system's opener.
    await spyRequests(s, 'open_in_browser', '__opened');
    await s.driver.findElement({ id: 'btn-open-browser' }).click();
    await s.driver.findElement({ linkText: '外へ' }).click();
    await s.waitForPage(() => window.__opened.length === 2, { message: 'two openings' });
    assert.deepEqual(await s.run(() => [window.__opened, location.pathname]), [[{ path: doc }, { path: 'https://example.invalid/page' }], '/markdown.html']);

    const pin = await s.driver.findElement({ id: 'btn-pin' });
    await pin.click();
    assert.deepEqual(await s.run(() => [document.getElementById('btn-pin').className, document.getElementById('btn-pin').title]), ['icon-button active', '固定を解除']);
    await pin.click();
    assert.deepEqual(await s.run(() => [document.getElementById('btn-pin').className, document.getElementById('btn-pin').title]), ['icon-button', '最前面に固定']);

    // The inspector opens in a window of its own and closes again.
    await s.driver.findElement({ id: 'btn-devtools' }).click();
    await waitFor(() => windowNames().includes('Web Inspector'), { message: 'the inspector open', timeout: 20000 });
    await s.window('markdown');
    await s.driver.findElement({ id: 'btn-devtools' }).click();
    await waitFor(() => !windowNames().includes('Web Inspector'), { message: 'the inspector closed', timeout: 10000 });
  });
});

test('theme, settings changes, a document without a file and the swallowed keys', { timeout: 150000 }, async () => {
  const ws = workspace();
  writeFiles(ws.dir, { 'doc.md': '# 本文\n' });
  await withEditor(ws, { args: [ws.file('doc.md')] }, async (s) => {
    await openMarkdown(s, () => !!document.querySelector('#markdown-content h1'));
    const dark = () => s.run(() => [document.body.classList.contains('dark-mode'), getComputedStyle(document.getElementById('md-wrapper')).backgroundColor]);
    assert.deepEqual(await dark(), [false, 'rgb(238, 238, 238)']);
    // Ctrl+T asks the main editor, whose switch comes back to every window.
    await ctrl(s, 't');
    await s.waitForPage(() => document.body.classList.contains('dark-mode'), { message: 'dark' });
    assert.deepEqual(await dark(), [true, 'rgb(30, 30, 30)']);
    await s.window('main');
    await s.waitForPage(() => document.body.classList.contains('dark-mode'), { message: 'the main window dark' });
    await ctrl(s, 't');
    await s.window('markdown');
    await s.waitForPage(() => !document.body.classList.contains('dark-mode'), { message: 'light again' });

    // An Apply in the settings window makes the page ask for fresh data, once.
    const updates = () => s.run(() => window.__markdownPage.updates);
    await sleep(500);
    const before = await updates();
    await s.window('main');
    await press(s, [], Key.F2);
    await s.window('settings');
    await s.driver.findElement({ id: 'save-settings-btn' }).click();
    await s.window('markdown');
    await waitFor(async () => (await updates()) === before + 1, { message: 'one fresh update' });
    await sleep(800);
    assert.equal(await updates(), before + 1);

    // Ctrl+P, Ctrl+Shift+R and Ctrl+R neither print, reload nor leave the page.
    await s.run(() => (window.__same = true));
    await ctrl(s, 'p');
    await s.driver.actions().keyDown(C).keyDown(Key.SHIFT).sendKeys('r').keyUp(Key.SHIFT).keyUp(C).perform();
    await ctrl(s, 'r');
    await sleep(800);
    assert.deepEqual(await s.run(() => [window.__same ?? false, location.pathname]), [true, '/markdown.html']);
    assert.equal(await s.hasWindow('preview'), false);

    // A new tab has no file: no Open in browser, links lead nowhere.
    await s.window('main');
    await ctrl(s, 'n');
    await s.waitForPage(() => window.__editorApp.activeTabPath.startsWith('Untitled'), { message: 'the new tab' });
    await s.driver.actions().sendKeys('[次の章](doc.md)').perform();
    await s.window('markdown');
    await ctrl(s, 'r');
    await s.waitForPage(() => document.querySelector('#markdown-content a')?.textContent === '次の章', { message: 'the new tab shown' });
    assert.match(await s.run(() => window.__markdownPage.state.filePath), /^Untitled/);
    await s.driver.findElement({ id: 'btn-open-browser' }).click();
    assert.equal(await acceptAlert(s), 'ファイルを保存してから実行してください。');
    await s.driver.findElement({ linkText: '次の章' }).click();
    await sleep(800);
    await s.window('main');
    const t = await tabs(s);
    assert.equal(t.paths.length, 2);
    assert.match(t.active, /^Untitled/);
  });
});
