// The main editor on the real program: start-up, session, encodings, tabs,
// the quit procedure.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { Key } from 'selenium-webdriver';
import { workspace, withEditor, tabs, editorText, writeSettings, readSettings, waitFor, tempHome, spyRequests } from './main-helpers.mjs';
import { sleep } from './harness.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const sjis = new TextDecoder('shift_jis');

const mainWindowIds = () => {
  try {
    return execFileSync('xdotool', ['search', '--name', '^calvenor-ver02$'], { encoding: 'utf8' }).trim().split('\n');
  } catch {
    return [];
  }
};

async function typeInEditor(s, text) {
  const content = await s.driver.findElement({ css: '.cm-content' });
  await content.click();
  await s.driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).perform();
  await content.sendKeys(text);
}

test('a file named at start opens alone; the session then holds only it', { timeout: 90000 }, async () => {
  const ws = workspace();
  const home = tempHome();
  writeSettings(home, { sessionFilePaths: [ws.file('two.md'), ws.file('three.md')] });
  await withEditor(ws, { home, args: [ws.file('one.md')] }, async (s) => {
    const t = await tabs(s);
    assert.deepEqual(t.paths, [ws.file('one.md')]);
    assert.equal(t.active, ws.file('one.md'));
    assert.match(await editorText(s), /朝の光/);
    await waitFor(() => JSON.stringify(readSettings(home).sessionFilePaths) === JSON.stringify([ws.file('one.md')]), {
      message: 'the session replaced by the start file',
    });
  });
});

test('without a start file the session reopens in order; a deleted file is reported and skipped', { timeout: 90000 }, async () => {
  const ws = workspace();
  const home = tempHome();
  const gone = ws.file('gone.md');
  writeSettings(home, { sessionFilePaths: [ws.file('one.md'), gone, ws.file('two.md'), ws.file('three.md')] });
  ws.answer(null); // the message box for the missing file
  await withEditor(ws, { home }, async (s) => {
    const t = await tabs(s);
    assert.deepEqual(t.paths, [ws.file('one.md'), ws.file('two.md'), ws.file('three.md')]);
    assert.equal(t.active, ws.file('three.md'));
    assert.equal(ws.pending(), 0, 'no message was shown for the missing file');
    assert.deepEqual(await s.run(() => window.__editorApp.recentFiles), [ws.file('three.md'), ws.file('two.md'), ws.file('one.md')]);
    await waitFor(() => !readSettings(home).sessionFilePaths.includes(gone), { message: 'the missing file dropped from the session' });
  });
});

test('an empty session opens one Untitled tab', { timeout: 90000 }, async () => {
  const ws = workspace();
  await withEditor(ws, {}, async (s) => {
    assert.deepEqual((await tabs(s)).paths, ['Untitled']);
    // The switch to the new tab finishes after start-up; the status bar follows it.
    await s.waitForPage(() => document.getElementById('status-filepath').textContent === 'Untitled', { message: 'the status bar' });
    // Markdown comes with the first text: Enter in a list item starts the next one.
    const editor = await s.driver.findElement({ css: '.cm-content' });
    await editor.sendKeys('- 一');
    await s.waitForPage(() => window.__editorApp.editorView.state.doc.toString() === '- 一', { message: 'the first line' });
    await sleep(300);
    await editor.sendKeys(Key.ENTER, '二');
    assert.equal(await editorText(s), '- 一\n- 二');
  });
});

test('a Shift_JIS file stays Shift_JIS through Save and Save As, with LF line breaks', { timeout: 90000 }, async () => {
  const ws = workspace();
  await withEditor(ws, { args: [ws.file('sjis.txt')] }, async (s) => {
    const status = await s.run(() => [
      document.getElementById('status-encoding').textContent,
      document.getElementById('status-line-ending').textContent,
    ]);
    assert.deepEqual(status, ['Shift_JIS', 'CRLF']);
    await typeInEditor(s, '追記した一文。');
    await waitFor(async () => (await tabs(s)).shown[0] === 'sjis.txt *', { message: 'the unsaved mark' });
    await s.driver.actions().keyDown(Key.CONTROL).sendKeys('s').keyUp(Key.CONTROL).perform();
    await waitFor(async () => !(await tabs(s)).dirty[0], { message: 'the tab marked saved' });
    const saved = sjis.decode(fs.readFileSync(ws.file('sjis.txt')));
    assert.equal(saved, '# 第一章\n吾輩は猫である。名前はまだ無い。\n追記した一文。');
    assert.equal(new TextDecoder('utf-8', { fatal: false }).decode(fs.readFileSync(ws.file('sjis.txt'))).includes('追記'), false);

    ws.answer(ws.file('copy.txt'));
    await s.run(() => window.__editorApp.saveActiveFileAs());
    assert.equal(sjis.decode(fs.readFileSync(ws.file('copy.txt'))), saved);
    const t = await tabs(s);
    assert.deepEqual(t.paths, [ws.file('copy.txt')]);
    assert.equal(await s.run(() => window.__editorApp.openTabs[0].encoding), 'Shift_JIS');
  });
});

test('edits made while a save runs keep the tab unsaved; a failed save is shown', { timeout: 90000 }, async () => {
  const ws = workspace();
  await withEditor(ws, { args: [ws.file('two.md')] }, async (s) => {
    const dirty = await s.run(async () => {
      const a = window.__editorApp;
      a.editorView.dispatch({ changes: { from: 0, insert: 'A' } });
      const saving = a.saveActiveFile();
      a.editorView.dispatch({ changes: { from: 0, insert: 'B' } });
      await saving;
      return a.openTabs[0].isDirty;
    });
    assert.equal(dirty, true);
    assert.equal(fs.readFileSync(ws.file('two.md'), 'utf8').startsWith('A# 第二章'), true);

    // A folder that went away: the write fails and the user is told.
    const sub = path.join(ws.dir, 'sub');
    fs.mkdirSync(sub);
    fs.writeFileSync(path.join(sub, 'x.md'), 'x');
    await s.run((p) => window.__editorApp.openOrSwitchTab(p), path.join(sub, 'x.md'));
    await s.run(() => window.__editorApp.editorView.dispatch({ changes: { from: 0, insert: 'y' } }));
    fs.renameSync(sub, sub + '-moved');
    ws.answer(null);
    await s.run(() => window.__editorApp.saveActiveFile());
    assert.equal(ws.pending(), 0, 'the failed save was not shown');
    assert.equal(await s.run(() => window.__editorApp.activeTab().isDirty), true);
  });
});

test('new tabs are named Untitled, Untitled (2), ...; two quick opens give one tab; closing a dirty tab asks', { timeout: 90000 }, async () => {
  const ws = workspace();
  await withEditor(ws, {}, async (s) => {
    await s.driver.actions().keyDown(Key.CONTROL).sendKeys('n').keyUp(Key.CONTROL).perform();
    await s.driver.actions().keyDown(Key.CONTROL).keyDown(Key.SHIFT).sendKeys('n').keyUp(Key.SHIFT).keyUp(Key.CONTROL).perform();
    await waitFor(async () => (await tabs(s)).paths.length === 3, { message: 'three tabs' });
    assert.deepEqual((await tabs(s)).paths, ['Untitled', 'Untitled (2)', 'Untitled (3)']);
    assert.deepEqual(
      await s.run(() => {
        const a = window.__editorApp;
        return [a.createNewTabWithContent('AI_Log_1.txt', 'x'), a.createNewTabWithContent('AI_Log_1.txt', 'y'), a.createNewTab('From IP'), a.createNewTab('From IP')];
      }),
      ['AI_Log_1.txt', 'AI_Log_1.txt (2)', 'From IP', 'From IP (2)'],
    );

    // Two opens of one path at once make one tab.
    await s.run((p) => Promise.all([window.__editorApp.openOrSwitchTab(p), window.__editorApp.openOrSwitchTab(p)]), ws.file('one.md'));
    assert.equal((await tabs(s)).paths.filter((p) => p === ws.file('one.md')).length, 1);

    // A dirty tab asks; "no" keeps it.
    await s.run(() => window.__editorApp.openOrSwitchTab('Untitled (2)'));
    await typeInEditor(s, '下書き');
    ws.answer(false);
    await s.run(() => window.__editorApp.closeTab('Untitled (2)'));
    assert.ok((await tabs(s)).paths.includes('Untitled (2)'));
    assert.equal(ws.pending(), 0);
    ws.answer(true);
    await s.run(() => window.__editorApp.closeTab('Untitled (2)'));
    const t = await tabs(s);
    assert.ok(!t.paths.includes('Untitled (2)'));
    assert.equal(t.active, 'Untitled', 'the tab before the closed one is active');
    // The freed name is taken again.
    assert.equal(await s.run(() => window.__editorApp.createNewTab()), 'Untitled (2)');

    // Names with markup show as text.
    const odd = path.join(ws.dir, '<b>&amp;.md');
    fs.writeFileSync(odd, 'x');
    await s.run((p) => window.__editorApp.openOrSwitchTab(p), odd);
    const shown = await s.run(() => [document.querySelector('.file-entry.active .file-entry-title').textContent, document.querySelectorAll('#file-list-container b').length]);
    assert.deepEqual(shown, ['<b>&amp;.md ', 0]);
  });
});

test('quit with two unsaved tabs asks; no keeps everything; a window-manager close runs the same procedure', { timeout: 90000 }, async () => {
  const ws = workspace();
  const home = tempHome();
  await withEditor(ws, { home, args: [ws.file('one.md')] }, async (s) => {
    await s.run((p) => window.__editorApp.openOrSwitchTab(p), ws.file('two.md'));
    await s.run(() => {
      const a = window.__editorApp;
      a.editorView.dispatch({ changes: { from: 0, insert: '改' } });
      return a.openOrSwitchTab(a.openTabs[0].path).then(() => a.editorView.dispatch({ changes: { from: 0, insert: '改' } }));
    });
    assert.deepEqual((await tabs(s)).dirty, [true, true]);
    await spyRequests(s, 'plugin:dialog|ask', '__asked');
    ws.answer(false);
    await s.driver.actions().keyDown(Key.CONTROL).sendKeys('q').keyUp(Key.CONTROL).perform();
    await waitFor(() => ws.pending() === 0, { message: 'the quit question' });
    await s.waitForPage(() => window.__asked.length === 1 && !window.__editorApp.closing);
    const asked = await s.run(() => window.__asked[0]);
    assert.equal(asked.message, '未保存のファイルが 2 件あります。本当に終了しますか？');
    assert.equal(asked.title, 'アプリケーションを終了');
    assert.equal(asked.kind, 'warning');
    assert.deepEqual((await tabs(s)).dirty, [true, true]);
    assert.ok(await s.hasWindow('main'));

    await s.window('main');
    ws.answer(true);
    const [id] = await waitFor(() => mainWindowIds().length && mainWindowIds(), { message: 'the main X window' });
    execFileSync('python3', [path.join(here, 'wm_delete.py'), id]);
    assert.equal(await s.exitCode(), 0);
    assert.deepEqual(readSettings(home).sessionFilePaths, [ws.file('one.md'), ws.file('two.md')]);
  });
});

test('a normal quit without unsaved tabs exits 0 and stores the session', { timeout: 90000 }, async () => {
  const ws = workspace();
  const home = tempHome();
  await withEditor(ws, { home, args: [ws.file('three.md')] }, async (s) => {
    await s.run((p) => window.__editorApp.openOrSwitchTab(p), ws.file('one.md'));
    await s.driver.findElement({ css: '#btn-close' }).click();
    assert.equal(await s.exitCode(), 0);
    assert.deepEqual(readSettings(home).sessionFilePaths, [ws.file('three.md'), ws.file('one.md')]);
    assert.equal(readSettings(home).isDarkMode, false);
  });
});
