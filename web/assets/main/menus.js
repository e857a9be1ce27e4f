// The editor's native context menu, built anew on every request.
import { undo, redo } from '@codemirror/commands';
import { baseName } from './paths.js';

let menuModule = null;
const loadMenu = async () => (menuModule ??= await import('../shared/menu.js'));

/** The menu's entries for the app's current state. Pure apart from the actions it binds. */
export function contextMenuItems(app) {
  const sel = app.editorView?.state.selection.main;
  const hasSelection = !!sel && !sel.empty;
  const run = (fn) => () => Promise.resolve(fn()).catch((e) => console.error('Menu action failed:', e));
  const sep = { item: 'Separator' };
  return [
    {
      text: '最近使ったファイルを開く',
      enabled: app.recentFiles.length > 0,
      items: app.recentFiles.map((p) => ({ text: baseName(p) || p, action: run(() => app.openOrSwitchTab(p)) })),
    },
    sep,
    { text: '開く...', action: run(() => app.openNewFile()) },
    { text: '保存', action: run(() => app.saveActiveFile()) },
    { text: '名前を付けて保存...', action: run(() => app.saveActiveFileAs()) },
    sep,
    { text: '元に戻す', action: run(() => app.editorView && undo(app.editorView)) },
    { text: 'やり直す', action: run(() => app.editorView && redo(app.editorView)) },
    sep,
    { item: 'Cut' },
    { item: 'Copy' },
    { item: 'Paste' },
    sep,
    { item: 'SelectAll' },
    { text: '選択範囲の文字数を数える', enabled: hasSelection, action: run(() => app.showSelectionCount()) },
    sep,
    { text: 'AI: 翻訳 (Translate)', enabled: hasSelection, action: run(() => app.runAiEdit('translate')) },
    { text: 'AI: 要約 (Summarize)', enabled: hasSelection, action: run(() => app.runAiEdit('summary')) },
    { text: 'AI: リライト (Rewrite)', enabled: hasSelection, action: run(() => app.runAiEdit('rewrite')) },
    sep,
    { text: 'Geminiログをインポート', action: run(() => app.importGeminiLog()) },
    sep,
    { text: 'Open Terminal Here (Ctrl+Shift+@)', action: run(() => app.openTerminalHere()) },
    { text: 'Open Folder Here (Ctrl+Shift+O)', enabled: app.activeTabPath !== null, action: run(() => app.openFolderHere()) },
  ];
}

export const menuOps = {
  async showContextMenu(e) {
    const { Menu } = await loadMenu();
    const menu = await Menu.new({ items: contextMenuItems(this) });
    this.lastContextMenu = menu;
    await menu.popup({ x: e.clientX, y: e.clientY });
  },
};
