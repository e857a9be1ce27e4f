import { test } from 'node:test';
import assert from 'node:assert/strict';
import { matchKey, isComposingKey } from '../../web/assets/main/keys.js';
import { READ_KEYS, loadSettings, readSettings, saveSettings, settingsWrites } from '../../web/assets/main/settings-keys.js';
import { createState } from '../../web/assets/main/state.js';
import * as tabs from '../../web/assets/main/tabs.js';
import * as viewModes from '../../web/assets/main/view-modes.js';
import * as ambience from '../../web/assets/main/ambience.js';
import * as codeMode from '../../web/assets/main/code-mode.js';
import * as windowOps from '../../web/assets/main/window-ops.js';
import * as previews from '../../web/assets/main/previews.js';
import * as launchers from '../../web/assets/main/launchers.js';

// The page actions by name, to read the table's rows by.
const actions = { ...tabs, ...viewModes, ...ambience, ...codeMode, ...windowOps, ...previews, ...launchers };
const named = (m) => (m?.run ? Object.keys(actions).find((k) => actions[k] === m.run) : undefined);

const key = (combo) => {
  const parts = combo.split('+');
  const k = parts.pop();
  const mods = new Set(parts);
  return { key: k, code: mods.has('code') ? k : '', ctrlKey: mods.has('Ctrl'), metaKey: mods.has('Cmd'), shiftKey: mods.has('Shift'), altKey: mods.has('Alt') };
};
const codeKey = (mods, code) => ({ key: '?', code, ctrlKey: mods.includes('Ctrl'), metaKey: false, shiftKey: false, altKey: false });

test('the key table', () => {
  const rows = [
    ['Ctrl+s', 'saveActiveFile'], ['Ctrl+Shift+S', 'saveActiveFile'], ['Cmd+s', 'saveActiveFile'],
    ['Ctrl+t', 'toggleDarkMode'], ['Ctrl+Shift+T', 'toggleTypeSound'], ['Ctrl+Shift+F', 'cycleEditorFont'],
    ['Ctrl+q', 'handleCloseRequest'], ['Ctrl+Shift+Q', 'handleCloseRequest'], ['Ctrl+o', 'openNewFile'], ['Ctrl+Shift+O', 'openFolderHere'],
    ['Ctrl+n', 'createNewTab'], ['Ctrl+Shift+N', 'createNewTab'], ['Ctrl+Tab', 'cycleTab', ['next']], ['Ctrl+Shift+Tab', 'cycleTab', ['prev']],
    ['F11', 'toggleFullscreen'], ['Ctrl+h', 'setMinimize'], ['Ctrl+Shift+H', 'setMinimize'], ['Ctrl+Shift+P', 'toggleBGM'],
    ['Ctrl+l', 'toggleSpotlightMode'], ['Ctrl+Shift+L', 'toggleSpotlightMode'], ['Ctrl+Shift+E', 'toggleSnowEffect'],
    ['F1', 'openShortcut'], ['F2', 'openSettingsWindow'], ['Ctrl+Shift+C', 'toggleZenMode'], ['Ctrl+Shift+A', 'openAiChat'],
    ['Ctrl+p', 'openPreviewWindowWithCheck'], ['Ctrl+m', 'openMarkdownPreviewWithCheck'], ['Ctrl+i', 'openIdeaProcessor'],
    ['Ctrl+k', 'toggleCodeMode'], ['Ctrl+Shift+K', 'openOpenCode'], ['Ctrl+Shift+J', 'openSillyTavern'],
    ['Ctrl+Shift+`', 'openTerminalHere'], ['Ctrl+Shift+@', 'openTerminalHere'],
  ];
  for (const [combo, action, args] of rows) {
    const m = matchKey(key(combo), { fontSize: 15 });
    assert.equal(named(m), action, combo);
    if (args) assert.deepEqual(m.args, args, combo);
  }
  for (const combo of ['Ctrl+r', 'Ctrl+Shift+R']) assert.deepEqual(matchKey(key(combo)), { swallow: true }, combo);
  assert.equal(matchKey(key('Ctrl+e')).command, 'open_export_window');
  assert.equal(matchKey(key('Ctrl+`')).command, 'open_terminal_window');
  assert.equal(matchKey(key('Ctrl+@')).command, 'open_terminal_window');
  for (const combo of ['Ctrl+f', 'Ctrl+z', 'Ctrl+c', 'Ctrl+v', 'Ctrl+a', 'a', 'Enter', 'Shift+Tab', 'Alt+Shift+F', 'Escape'])
    assert.equal(matchKey(key(combo)), null, combo);
});

test('size keys go by the physical key', () => {
  assert.deepEqual(matchKey(codeKey('Ctrl', 'Equal'), { fontSize: 15 }).args, [16]);
  assert.deepEqual(matchKey(codeKey('Ctrl', 'NumpadSubtract'), { fontSize: 15 }).args, [14]);
  assert.deepEqual(matchKey(codeKey('Ctrl', 'Digit0'), { fontSize: 30 }).args, [15]);
});

test('platform and mode rows', () => {
  assert.equal(matchKey(key('F11'), { isMac: true }), null);
  assert.equal(named(matchKey({ key: 'f', code: 'KeyF', ctrlKey: true, metaKey: true, shiftKey: false }, { isMac: true })), 'toggleFullscreen');
  const altShiftF = { key: 'F', code: 'KeyF', altKey: true, shiftKey: true, ctrlKey: false, metaKey: false };
  assert.equal(named(matchKey(altShiftF, { isCodeMode: true })), 'formatCode');
  assert.equal(matchKey(altShiftF, { isCodeMode: false }), null);
  assert.equal(matchKey(key('Ctrl+Shift+F')).stop, true);
  assert.equal(matchKey(key('F1')).stopPropagation, true);
});

test('composition keys are recognised', () => {
  assert.equal(isComposingKey({ isComposing: true, keyCode: 83 }), true);
  assert.equal(isComposingKey({ isComposing: false, keyCode: 229 }), true);
  assert.equal(isComposingKey({ isComposing: false, keyCode: 83 }), false);
});

test('settings: null and absent take the page fallback; optional paths are written only when set', async () => {
  const stored = { isDarkMode: null, currentFontSize: 20, editorMaxWidth: '60', sessionFilePaths: ['/a', 3, '/b'] };
  const target = { isDarkMode: false, currentFontIndex: 1, currentFontSize: 15 };
  const { loaded, session } = readSettings(stored, target);
  assert.equal(target.isDarkMode, false);
  assert.equal(target.currentFontSize, 20);
  assert.equal(target.currentFontIndex, 1);
  assert.equal(target.editorMaxWidth, '60');
  assert.equal(target.codeLanguage, 'html');
  assert.equal(target.showAiThinkingOverlay, true);
  assert.deepEqual(session, ['/a', '/b']);
  assert.equal(Object.keys(loaded).length, READ_KEYS.length);

  const writes = settingsWrites({ ...target, userBackgroundImagePath: '', userBgmPath: '/m.mp3' }, ['/a']);
  const keys = writes.map(([k]) => k);
  assert.equal(keys.includes('userBackgroundImagePath'), false);
  assert.deepEqual(keys.slice(-2), ['userBgmPath', 'sessionFilePaths']);
  for (const never of ['showAiThinkingOverlay', 'userFontFamily', 'useUiBg', 'codeFontFamily', 'codeFontSize', 'codeLineWrap'])
    assert.equal(keys.includes(never), false, never);
});

test('settings: start-up is one read of the record, a save one batched write then the file', async () => {
  const calls = [];
  const store = {
    record: async () => (calls.push('record'), { currentFontSize: 18, sessionFilePaths: ['/a.md'] }),
    setMany: async (values) => calls.push(['setMany', values]),
    save: async () => calls.push('save'),
  };
  const app = { state: createState(), store };
  const { session } = await loadSettings(app);
  assert.deepEqual(session, ['/a.md']);
  assert.equal(app.state.currentFontSize, 18);
  app.state.openTabs.push({ path: '/a.md' }, { path: 'Untitled' });
  assert.equal(await saveSettings(app), true);
  assert.equal(calls.length, 3);
  assert.deepEqual(calls[0], 'record');
  const [, values] = calls[1];
  assert.equal(Object.keys(values).length, 25, 'the 24 editor keys and the session');
  assert.deepEqual(values.sessionFilePaths, ['/a.md']);
  assert.equal(values.currentFontSize, 18);
  assert.equal(calls[2], 'save');

  // A refused write is reported, never thrown; nothing is written while the settings load.
  store.setMany = async () => Promise.reject('the store is closed');
  assert.equal(await saveSettings(app), false);
  app.state.isLoading = true;
  calls.length = 0;
  assert.equal(await saveSettings(app), true);
  assert.deepEqual(calls, []);
});
