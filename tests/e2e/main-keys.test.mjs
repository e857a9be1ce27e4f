// Every row of the main page's key table, through WebDriver key events, with
// the rows the page would run recorded instead; then a few keys for real.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Key } from 'selenium-webdriver';
import { workspace, withEditor, tabs, editorText, waitFor } from './main-helpers.mjs';

const C = Key.CONTROL;
const S = Key.SHIFT;
const A = Key.ALT;

// [modifiers, key, expected call, how]. WebKitWebDriver's key input never
// delivers F1, F2 or F11 to the page; those rows ('page') send the same
// keydown from inside the page, through the page's own handler.
const rows = [
  [[C], 's', 'saveActiveFile'],
  [[C, S], 's', 'saveActiveFile'],
  [[C], 't', 'toggleDarkMode'],
  [[C, S], 'f', 'cycleEditorFont'],
  [[C], '=', 'changeFontSize(16)'],
  [[C], '-', 'changeFontSize(14)'],
  [[C], '0', 'changeFontSize(15)'],
  [[C], 'q', 'handleCloseRequest'],
  [[C, S], 'q', 'handleCloseRequest'],
  [[C], 'o', 'openNewFile'],
  [[C, S], 'o', 'openFolderHere'],
  [[C], 'n', 'createNewTab'],
  [[C, S], 'n', 'createNewTab'],
  [[C], Key.TAB, 'cycleTab(next)'],
  [[C, S], Key.TAB, 'cycleTab(prev)'],
  [[C], 'h', 'setMinimize'],
  [[C, S], 'h', 'setMinimize'],
  [[C, S], 'p', 'toggleBGM'],
  [[C], 'r', null],
  [[C, S], 'r', null],
  [[C, S], 't', 'toggleTypeSound'],
  [[C], 'l', 'toggleSpotlightMode'],
  [[C, S], 'l', 'toggleSpotlightMode'],
  [[C, S], 'e', 'toggleSnowEffect'],
  [[], 'F1', 'openShortcut', 'page'],
  [[], 'F2', 'openSettingsWindow', 'page'],
  [[], 'F11', 'toggleFullscreen', 'page'],
  [[C, S], 'c', 'toggleZenMode'],
  [[C, S], 'a', 'openAiChat'],
  [[C], 'p', 'openPreviewWindowWithCheck'],
  [[C], 'm', 'openMarkdownPreviewWithCheck'],
  [[C], 'i', 'openIdeaProcessor'],
  [[C], 'e', 'command:open_export_window'],
  [[C], 'k', 'toggleCodeMode'],
  [[C, S], 'k', 'openOpenCode'],
  [[C, S], 'j', 'openSillyTavern'],
  [[C], '`', 'command:open_terminal_window'],
  // "@" and Shift+"`" depend on the keyboard layout (Shift+@ gives "`" on a
  // Japanese one); the driver types them as US keys, so they come from the page.
  [[C], '@', 'command:open_terminal_window', 'page'],
  [[C, S], '@', 'openTerminalHere', 'page'],
  [[C, S], '`', 'openTerminalHere', 'page'],
];

const ACTIONS = [
  'saveActiveFile', 'toggleDarkMode', 'cycleEditorFont', 'changeFontSize', 'handleCloseRequest', 'openNewFile', 'openFolderHere',
  'createNewTab', 'cycleTab', 'toggleFullscreen', 'setMinimize', 'toggleBGM', 'toggleTypeSound', 'toggleSpotlightMode',
  'toggleSnowEffect', 'openShortcut', 'openSettingsWindow', 'toggleZenMode', 'openAiChat', 'openPreviewWindowWithCheck',
  'openMarkdownPreviewWithCheck', 'openIdeaProcessor', 'toggleCodeMode', 'openOpenCode', 'openSillyTavern', 'openTerminalHere',
  'formatCode', 'abortAiProcessing',
];

async function press(s, mods, key) {
  let a = s.driver.actions();
  for (const m of mods) a = a.keyDown(m);
  a = a.sendKeys(key);
  for (const m of [...mods].reverse()) a = a.keyUp(m);
  await a.perform();
}

async function record(s) {
  await s.run((names) => {
    const a = window.__editorApp;
    window.__calls = [];
    window.__prevented = [];
    a.watchActions = (row) => {
      if (row.command) return window.__calls.push(`command:${row.command}`);
      const n = a.actionName(row.run);
      if (!names.includes(n)) throw new Error(`a row runs ${n}, which is not among the recorded actions`);
      window.__calls.push(row.args?.length ? `${n}(${row.args.join(',')})` : n);
    };
    // On the window in the capture phase, so rows that stop propagation are
    // seen too; modifier presses are not the row's key.
    const modifiers = new Set(['Control', 'Shift', 'Alt', 'Meta']);
    window.addEventListener(
      'keydown',
      (e) => {
        if (!modifiers.has(e.key)) setTimeout(() => window.__prevented.push(e.defaultPrevented), 0);
      },
      true,
    );
  }, ACTIONS);
}

const take = (s) => s.run(() => {
  const out = { calls: window.__calls, prevented: window.__prevented };
  window.__calls = [];
  window.__prevented = [];
  return out;
});

test('each key of the table starts its action and keeps the key from the web view', { timeout: 90000 }, async () => {
  const ws = workspace();
  await withEditor(ws, { args: [ws.file('one.md')] }, async (s) => {
    await record(s);
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    for (const [mods, key, expected, how] of rows) {
      await take(s);
      if (how === 'page') {
        const got = await s.run((k, ctrlKey, shiftKey) => {
          const e = new KeyboardEvent('keydown', { key: k, code: /^F\d+$/.test(k) ? k : '', ctrlKey, shiftKey, bubbles: true, cancelable: true });
          document.activeElement.dispatchEvent(e);
          return { calls: window.__calls.slice(), prevented: e.defaultPrevented };
        }, key, mods.includes(C), mods.includes(S));
        assert.deepEqual(got, { calls: [expected], prevented: true }, `the key ${JSON.stringify([mods, key])}`);
        continue;
      }
      await press(s, mods, key);
      const got = await waitFor(async () => {
        const r = await s.run(() => ({ calls: window.__calls, prevented: window.__prevented }));
        return r.prevented.length ? r : null;
      }, { message: `the key ${JSON.stringify([mods, key])}` });
      assert.deepEqual(got.calls, expected ? [expected] : [], `calls for ${JSON.stringify([mods, key])}`);
      assert.ok(got.prevented.includes(true), `default prevented for ${JSON.stringify([mods, key])}`);
    }

    // Alt+Shift+F only in code mode.
    await take(s);
    await press(s, [A, S], 'f');
    await s.waitForPage(() => window.__prevented.length > 0);
    assert.deepEqual((await take(s)).calls, []);
    await s.run(() => (window.__editorApp.isCodeMode = true));
    await press(s, [A, S], 'f');
    await s.waitForPage(() => window.__prevented.length > 0);
    assert.deepEqual((await take(s)).calls, ['formatCode']);
    await s.run(() => (window.__editorApp.isCodeMode = false));

    // While an AI action runs every key is swallowed; Escape aborts.
    await s.run(() => (window.__editorApp.isAiProcessing = true));
    const before = await editorText(s);
    await press(s, [C], 's');
    await press(s, [], 'x');
    await press(s, [], Key.ESCAPE);
    await waitFor(async () => (await s.run(() => window.__calls)).includes('abortAiProcessing'), { message: 'the abort' });
    assert.deepEqual((await take(s)).calls, ['abortAiProcessing']);
    assert.equal(await editorText(s), before);
    await s.run(() => (window.__editorApp.isAiProcessing = false));
  });
});

test('keys pressed during an input-method composition never start an action', { timeout: 90000 }, async () => {
  const ws = workspace();
  await withEditor(ws, { args: [ws.file('one.md')] }, async (s) => {
    await record(s);
    const r = await s.run(() => {
      const view = window.__editorApp.editorView;
      view.focus();
      const target = view.contentDOM;
      const fire = (init) => target.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
      target.dispatchEvent(new CompositionEvent('compositionstart', { bubbles: true, data: '' }));
      const a = fire({ key: 's', code: 'KeyS', ctrlKey: true, isComposing: true });
      const b = fire({ key: 'Process', code: 'KeyN', keyCode: 229, ctrlKey: true });
      target.dispatchEvent(new CompositionEvent('compositionend', { bubbles: true, data: 'あ' }));
      const c = fire({ key: 's', code: 'KeyS', ctrlKey: true });
      return { notPrevented: [a, b], afterComposition: c, calls: window.__calls };
    });
    assert.deepEqual(r.notPrevented, [true, true], 'a composing key had its default prevented');
    assert.equal(r.afterComposition, false);
    assert.deepEqual(r.calls, ['saveActiveFile']);
  });
});

test('Japanese input through an input method enters the composed text and starts no action', { timeout: 90000 }, async () => {
  const ws = workspace();
  await withEditor(ws, { args: [ws.file('one.md')] }, async (s) => {
    await record(s);
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    const before = await editorText(s);
    // What an input method does: composing keys come as keyCode 229 with
    // isComposing, the text is inserted and then replaced by the conversion.
    await s.run(async () => {
      const view = window.__editorApp.editorView;
      view.dispatch({ selection: { anchor: view.state.doc.length } });
      view.focus();
      const target = view.contentDOM;
      const frame = () => new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
      const key = (init) => target.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, keyCode: 229, key: 'Process', isComposing: true, ...init }));
      const compose = (type, data) => target.dispatchEvent(new CompositionEvent(type, { bubbles: true, data }));
      compose('compositionstart', '');
      let shown = '';
      for (const part of ['に', 'ほ', 'ん', 'ご']) {
        key({ code: 'KeyN' });
        shown += part;
        compose('compositionupdate', shown);
        document.execCommand('insertText', false, part);
        await frame();
      }
      // Shortcut keys pressed while composing belong to the input method.
      key({ code: 'KeyS', ctrlKey: true });
      key({ code: 'KeyN', ctrlKey: true, key: 'n', keyCode: 78 });
      key({ code: 'Space', key: ' ', keyCode: 229 });
      const sel = window.getSelection();
      for (let i = 0; i < shown.length; i++) sel.modify('extend', 'backward', 'character');
      compose('compositionupdate', '日本語');
      document.execCommand('insertText', false, '日本語');
      await frame();
      key({ code: 'Enter', key: 'Enter' });
      compose('compositionend', '日本語');
      await frame();
    });
    await waitFor(async () => (await editorText(s)) === before + '日本語', { message: 'the composed text in the document' });
    assert.deepEqual(await s.run(() => window.__calls), [], 'an action ran during the composition');
    assert.equal((await tabs(s)).dirty[0], true);
    // After the composition the keys work again.
    await press(s, [C], 's');
    await waitFor(async () => (await s.run(() => window.__calls)).includes('saveActiveFile'), { message: 'Ctrl+S after the composition' });
  });
});

test('the keys for real: new tabs, cycling, dark mode, reload swallowed', { timeout: 90000 }, async () => {
  const ws = workspace();
  await withEditor(ws, { args: [ws.file('one.md')] }, async (s) => {
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    await press(s, [C], 'n');
    await press(s, [C], 'n');
    await waitFor(async () => (await tabs(s)).paths.length === 3, { message: 'two new tabs' });
    assert.deepEqual((await tabs(s)).paths.slice(1), ['Untitled', 'Untitled (2)']);
    await press(s, [C], Key.TAB);
    await waitFor(async () => (await tabs(s)).active === ws.file('one.md'), { message: 'cycled to the first tab' });
    await press(s, [C, S], Key.TAB);
    await waitFor(async () => (await tabs(s)).active === 'Untitled (2)', { message: 'cycled back to the last' });

    await press(s, [C], 't');
    await s.waitForPage(() => document.body.classList.contains('dark-mode'));
    await press(s, [C], 't');
    await s.waitForPage(() => !document.body.classList.contains('dark-mode'));

    await s.run(() => (window.__marker = 1));
    await press(s, [C], 'r');
    await press(s, [C, S], 'r');
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await s.run(() => window.__marker), 1, 'the page reloaded');

    // Ctrl+F opens the editor's search panel at its top.
    await press(s, [C], 'f');
    await s.waitForPage(() => !!document.querySelector('.cm-panels-top .cm-search'));

    // Undo history is per tab.
    await s.run(() => window.__editorApp.openOrSwitchTab(window.__editorApp.openTabs[0].path));
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    await (await s.driver.findElement({ css: '.cm-content' })).sendKeys('追加');
    await s.run(() => window.__editorApp.openOrSwitchTab('Untitled'));
    await press(s, [C], 'z');
    await s.run(() => window.__editorApp.openOrSwitchTab(window.__editorApp.openTabs[0].path));
    assert.match(await editorText(s), /追加/);
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    await press(s, [C], 'z');
    await waitFor(async () => !(await editorText(s)).includes('追加'), { message: 'undo in the first tab' });
  });
});
