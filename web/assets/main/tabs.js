// Tabs: opening, switching, new tabs, closing, saving, the recent-file list.
import { EditorView } from '@codemirror/view';
import { invoke } from '../shared/host.js';
import * as dialog from '../shared/dialog.js';
import { folderOf, uniqueTabName, suggestedSaveName, cycleIndex, openErrorMessage, detectLanguageFromExtension, baseName } from './paths.js';
import { activeTab, addTab, findTab, isVirtual, rememberRecent, removeTab, renameTab } from './state.js';
import { newEditorState, rebuildExtensions } from './editor.js';
import { LARGE_DOCUMENT, loadProseMarkdown } from './editor-extensions.js';
import { parseHeadingsFromEditor, renderSidebar, renderTabList } from './sidebar.js';
import { updateStatusBar } from './status.js';
import { saveSettings } from './settings-keys.js';
import { updatePreviewsOnSave } from './previews.js';
import { codeModeFollowsTab } from './code-mode.js';

/** The tab's current document: the view's for the active tab, else the one stored. */
export function docOf(app, tab) {
  return tab.path === app.state.activeTabPath && app.editorView ? app.editorView.state.doc : tab.state.doc;
}

export async function openOrSwitchTab(app, path) {
  if (path === app.state.activeTabPath && findTab(app.state, path)) {
    app.editorView.focus();
    return;
  }
  let fresh = false;
  if (!findTab(app.state, path)) {
    let file;
    try {
      file = await app.reads.take(path);
    } catch (e) {
      console.error('[openOrSwitchTab] Failed to open file: ', path, e);
      const { title, message } = openErrorMessage(path, e);
      await dialog.message(message, { title, kind: 'error' }).catch(() => {});
      return;
    }
    // A shorter document shows its Markdown from the first paint.
    if (!app.state.isCodeMode && String(file.content ?? '').length <= LARGE_DOCUMENT) await loadProseMarkdown(app);
    if (path === app.state.activeTabPath && findTab(app.state, path)) return;
    if (!findTab(app.state, path)) {
      fresh = true;
      addTab(app.state, {
        path,
        state: newEditorState(app, file.content),
        isDirty: false,
        encoding: file.encoding === 'Shift_JIS' ? 'Shift_JIS' : 'UTF-8',
        lineEnding: file.lineEnding === 'CRLF' ? 'CRLF' : 'LF',
        headings: [],
      });
      addToHistory(app, path);
    }
  }
  switchTo(app, path, { fresh });
  await afterSwitch(app);
}

/**
 * The synchronous part of a switch: after it the tab is the active one. A
 * `fresh` tab's state was made just now with the current extensions, so they
 * are not built a second time.
 */
export function switchTo(app, path, { fresh = false } = {}) {
  const leaving = activeTab(app.state);
  if (leaving) {
    leaving.state = app.editorView.state;
    leaving.headings = app.state.activeFileHeadings;
  }
  const tab = findTab(app.state, path);
  app.state.activeTabPath = path;
  app.editorView.setState(tab.state);
  const lang = detectLanguageFromExtension(path);
  if (lang) app.state.codeLanguage = lang;
  if (!fresh) rebuildExtensions(app);
  codeModeFollowsTab(app, lang);
  app.state.activeFileHeadings = tab.headings;
  renderSidebar(app);
  requestAnimationFrame(() => {
    if (app.state.activeTabPath !== path) return;
    const head = app.editorView.state.selection.main.head;
    app.editorView.dispatch({ effects: EditorView.scrollIntoView(head, { y: 'center' }) });
    app.editorView.focus();
  });
}

export async function afterSwitch(app) {
  const parsed = parseHeadingsFromEditor(app, app.editorView);
  // The page's layout for the new tab is due before its first paint anyway:
  // done now, it fills the parse's wait instead of following it.
  void app.dom.editor?.offsetHeight;
  await parsed;
  renderSidebar(app);
  await saveSettings(app);
  updateStatusBar(app, app.editorView);
  app.editorView.focus();
}

export function createNewTab(app, baseNameArg = 'Untitled') {
  const base = typeof baseNameArg === 'string' && baseNameArg ? baseNameArg : 'Untitled';
  const name = uniqueTabName(base, (p) => !!findTab(app.state, p));
  addTab(app.state, { path: name, state: newEditorState(app, ''), isDirty: false, encoding: 'UTF-8', lineEnding: 'LF', headings: [] });
  openOrSwitchTab(app, name);
  return name;
}

export function createNewTabWithContent(app, title, content) {
  const name = uniqueTabName(String(title ?? 'Untitled'), (p) => !!findTab(app.state, p));
  addTab(app.state, { path: name, state: newEditorState(app, String(content ?? '')), isDirty: true, encoding: 'UTF-8', lineEnding: 'LF', headings: [] }, { fromContent: true });
  openOrSwitchTab(app, name);
  return name;
}

export async function closeTab(app, path) {
  const tab = findTab(app.state, path);
  if (!tab) return;
  if (tab.isDirty) {
    const yes = await dialog.ask(`'${baseName(path)}' は保存されていません。変更を破棄しますか？`, { title: 'タブを閉じる', kind: 'warning' });
    if (!yes) return;
  }
  const i = removeTab(app.state, path);
  if (i < 0) return;
  if (path === app.state.activeTabPath) {
    if (app.state.openTabs.length === 0) {
      app.state.activeTabPath = null;
      app.state.activeFileHeadings = [];
      createNewTab(app);
      return;
    }
    // Nothing of the closed tab may be stored back into it.
    app.state.activeTabPath = null;
    await openOrSwitchTab(app, app.state.openTabs[Math.max(0, i - 1)].path);
  }
  renderSidebar(app);
  await saveSettings(app);
}

export function cycleTab(app, direction) {
  const t = app.state.openTabs.findIndex((x) => x.path === app.state.activeTabPath);
  const target = cycleIndex(t, app.state.openTabs.length, direction);
  if (target >= 0) openOrSwitchTab(app, app.state.openTabs[target].path);
}

export async function openNewFile(app) {
  const picked = await dialog.open({ multiple: false, directory: false });
  if (typeof picked === 'string' && picked) await openOrSwitchTab(app, picked);
}

export async function saveActiveFile(app) {
  if (app.state.activeTabPath === null) return;
  if (isVirtual(app.state, app.state.activeTabPath)) {
    await saveActiveFileAs(app);
    return;
  }
  const tab = activeTab(app.state);
  if (!tab) return;
  const doc = app.editorView.state.doc;
  const path = tab.path;
  try {
    await invoke('write_file', { path, content: doc.toString(), encoding: tab.encoding });
  } catch (e) {
    console.error('Failed to save file: ', path, e);
    await dialog.message(`保存に失敗しました。\n${e}`, { kind: 'error' }).catch(() => {});
    return;
  }
  // The active tab's outline follows every edit (status.js), so it is the
  // saved text's already: reading a long book through again would find the
  // same headings. Only the tab's unsaved mark changes, and edits made while
  // the write ran are not on disk.
  tab.isDirty = docOf(app, tab) !== doc;
  renderTabList(app);
  console.log('File saved: ', path);
  updatePreviewsOnSave(app);
}

export async function saveActiveFileAs(app) {
  const tab = activeTab(app.state);
  if (!tab) return;
  const doc = app.editorView.state.doc;
  try {
    const chosen = await dialog.save({
      title: '名前を付けて保存',
      defaultPath: suggestedSaveName(app.state.activeTabPath),
      filters: [{ name: 'Text Document', extensions: ['txt', 'md'] }],
    });
    if (!chosen) return;
    const other = findTab(app.state, chosen);
    if (other && other !== tab) throw new Error('このファイルは別のタブで開かれています。');
    await invoke('write_file', { path: chosen, content: doc.toString(), encoding: tab.encoding });
    const wasActive = renameTab(app.state, tab, chosen);
    tab.isDirty = docOf(app, tab) !== doc;
    addToHistory(app, chosen);
    if (wasActive) await parseHeadingsFromEditor(app, app.editorView);
    renderSidebar(app);
    await saveSettings(app);
    updateStatusBar(app, app.editorView);
    console.log('File saved as: ', chosen);
    updatePreviewsOnSave(app);
  } catch (e) {
    const text = typeof e === 'string' ? e : e?.message ?? String(e);
    console.error('Failed to save file as:', text);
    await dialog.message(`保存に失敗しました。\n${text}`, { kind: 'error' }).catch(() => {});
  }
}

export function addToHistory(app, path) {
  if (rememberRecent(app.state, path)) saveSettings(app);
}

export async function openFolderHere(app) {
  if (app.state.activeTabPath === null) return;
  const folder = folderOf(app.state.activeTabPath);
  // A virtual tab has no folder to show.
  if (!folder) return;
  await invoke('open_in_browser', { path: folder }).catch((e) => console.error('open_in_browser failed:', e));
}
