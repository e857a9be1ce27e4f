// The editor's native context menu, built anew on every request. Loaded
// when first asked for.
import { undo, redo } from '@codemirror/commands';
import { baseName } from './paths.js';
import { openNewFile, openOrSwitchTab, openFolderHere, saveActiveFile, saveActiveFileAs } from './tabs.js';
import { showSelectionCount } from './status.js';
import { runAiEdit } from './ai-actions.js';
import { importGeminiLog } from './gemini-import.js';
import { openTerminalHere } from './launchers.js';

import { Menu } from '../shared/menu.js';

/** The menu's entries for the page's current state. Pure apart from the actions it binds. */
export function contextMenuItems(app) {
  const sel = app.editorView?.state.selection.main;
  const hasSelection = !!sel && !sel.empty;
  const run = (fn) => () => Promise.resolve(fn()).catch((e) => console.error('Menu action failed:', e));
  const sep = { item: 'Separator' };
  return [
    {
      text: '最近使ったファイルを開く',
      enabled: app.state.recentFiles.length > 0,
      items: app.state.recentFiles.map((p) => ({ text: baseName(p) || p, action: run(() => openOrSwitchTab(app, p)) })),
    },
    sep,
    { text: '開く...', action: run(() => openNewFile(app)) },
    { text: '保存', action: run(() => saveActiveFile(app)) },
    { text: '名前を付けて保存...', action: run(() => saveActiveFileAs(app)) },
    sep,
    { text: '元に戻す', action: run(() => app.editorView && undo(app.editorView)) },
    { text: 'やり直す', action: run(() => app.editorView && redo(app.editorView)) },
    sep,
    { item: 'Cut' },
    { item: 'Copy' },
    { item: 'Paste' },
    sep,
    { item: 'SelectAll' },
    { text: '選択範囲の文字数を数える', enabled: hasSelection, action: run(() => showSelectionCount(app)) },
    sep,
    { text: 'AI: 翻訳 (Translate)', enabled: hasSelection, action: run(() => runAiEdit(app, 'translate')) },
    { text: 'AI: 要約 (Summarize)', enabled: hasSelection, action: run(() => runAiEdit(app, 'summary')) },
    { text: 'AI: リライト (Rewrite)', enabled: hasSelection, action: run(() => runAiEdit(app, 'rewrite')) },
    sep,
    { text: 'Geminiログをインポート', action: run(() => importGeminiLog(app)) },
    sep,
    { text: 'Open Terminal Here (Ctrl+Shift+@)', action: run(() => openTerminalHere(app)) },
    { text: 'Open Folder Here (Ctrl+Shift+O)', enabled: app.state.activeTabPath !== null, action: run(() => openFolderHere(app)) },
  ];
}

export async function showContextMenu(app, e) {
  const menu = await Menu.new({ items: contextMenuItems(app) });
  app.lastContextMenu = menu;
  await menu.popup({ x: e.clientX, y: e.clientY });
}
