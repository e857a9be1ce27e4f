// Tabs: opening, switching, new tabs, closing, saving, the recent-file list.
import { EditorView } from '@codemirror/view';
import { invoke } from '../shared/host.js';
import * as dialog from '../shared/dialog.js';
import { baseName, folderOf, uniqueTabName, suggestedSaveName, pushRecent, cycleIndex, openErrorMessage, detectLanguageFromExtension } from './paths.js';

const nextFrame = () => new Promise((r) => requestAnimationFrame(() => r()));

export const tabOps = {
  findTab(path) {
    return this.openTabs.find((t) => t.path === path);
  },

  activeTab() {
    return this.activeTabPath === null ? undefined : this.findTab(this.activeTabPath);
  },

  /** The tab's current document: the view's for the active tab, else the one stored. */
  docOf(tab) {
    return tab.path === this.activeTabPath && this.editorView ? this.editorView.state.doc : tab.state.doc;
  },

  async openOrSwitchTab(path) {
    if (path === this.activeTabPath && this.findTab(path)) {
      this.editorView.focus();
      return;
    }
    if (!this.findTab(path)) {
      // A second open of a path whose read is still running waits for it.
      let pending = this.pendingOpens.get(path);
      if (!pending) {
        pending = invoke('read_file', { path }).finally(() => this.pendingOpens.delete(path));
        this.pendingOpens.set(path, pending);
      }
      let file;
      try {
        file = await pending;
      } catch (e) {
        console.error('[openOrSwitchTab] Failed to open file: ', path, e);
        const { title, message } = openErrorMessage(path, e);
        await dialog.message(message, { title, kind: 'error' }).catch(() => {});
        return;
      }
      if (path === this.activeTabPath && this.findTab(path)) return;
      if (!this.findTab(path)) {
        this.openTabs.push({
          path,
          state: this.newEditorState(file.content),
          isDirty: false,
          encoding: file.encoding === 'Shift_JIS' ? 'Shift_JIS' : 'UTF-8',
          lineEnding: file.lineEnding === 'CRLF' ? 'CRLF' : 'LF',
          headings: [],
        });
        this.addToHistory(path);
      }
    }
    this.switchTo(path);
    await this.afterSwitch();
  },

  /** The synchronous part of a switch: after it the tab is the active one. */
  switchTo(path) {
    const leaving = this.activeTab();
    if (leaving) {
      leaving.state = this.editorView.state;
      leaving.headings = this.activeFileHeadings;
    }
    const tab = this.findTab(path);
    this.activeTabPath = path;
    this.editorView.setState(tab.state);
    const lang = detectLanguageFromExtension(path);
    if (lang) this.currentCodeLanguage = lang;
    this.rebuildExtensions();
    if (this.isCodeMode) {
      if (lang) {
        this.store?.set('codeLanguage', lang).catch(() => {});
        console.log('Auto-detected language: ', lang);
      }
      this.getLanguageSupport();
      document.body.classList.add('code-mode');
      this.updateCodeFontCss();
    } else {
      document.body.classList.remove('code-mode');
    }
    this.activeFileHeadings = tab.headings;
    this.renderSidebar();
    requestAnimationFrame(() => {
      if (this.activeTabPath !== path) return;
      const head = this.editorView.state.selection.main.head;
      this.editorView.dispatch({ effects: EditorView.scrollIntoView(head, { y: 'center' }) });
      this.editorView.focus();
    });
  },

  async afterSwitch() {
    await this.parseHeadingsFromEditor(this.editorView);
    this.renderSidebar();
    await this.saveSettings();
    this.updateStatusBar(this.editorView);
    this.editorView.focus();
  },

  createNewTab(baseNameArg = 'Untitled') {
    const base = typeof baseNameArg === 'string' && baseNameArg ? baseNameArg : 'Untitled';
    const name = uniqueTabName(base, (p) => !!this.findTab(p));
    this.openTabs.push({ path: name, state: this.newEditorState(''), isDirty: false, encoding: 'UTF-8', lineEnding: 'LF', headings: [] });
    this.openOrSwitchTab(name);
    return name;
  },

  createNewTabWithContent(title, content) {
    const name = uniqueTabName(String(title ?? 'Untitled'), (p) => !!this.findTab(p));
    this.openTabs.push({ path: name, state: this.newEditorState(String(content ?? '')), isDirty: true, encoding: 'UTF-8', lineEnding: 'LF', headings: [] });
    this.contentTabNames.add(name);
    this.openOrSwitchTab(name);
    return name;
  },

  async closeTab(path) {
    const tab = this.findTab(path);
    if (!tab) return;
    if (tab.isDirty) {
      const yes = await dialog.ask(`'${baseName(path)}' は保存されていません。変更を破棄しますか？`, { title: 'タブを閉じる', kind: 'warning' });
      if (!yes) return;
    }
    const i = this.openTabs.indexOf(tab);
    if (i < 0) return;
    this.openTabs.splice(i, 1);
    this.contentTabNames.delete(path);
    if (path === this.activeTabPath) {
      if (this.openTabs.length === 0) {
        this.activeTabPath = null;
        this.activeFileHeadings = [];
        this.createNewTab();
        return;
      }
      // Nothing of the closed tab may be stored back into it.
      this.activeTabPath = null;
      await this.openOrSwitchTab(this.openTabs[Math.max(0, i - 1)].path);
    }
    this.renderSidebar();
    await this.saveSettings();
  },

  cycleTab(direction) {
    const t = this.openTabs.findIndex((x) => x.path === this.activeTabPath);
    const target = cycleIndex(t, this.openTabs.length, direction);
    if (target >= 0) this.openOrSwitchTab(this.openTabs[target].path);
  },

  async openNewFile() {
    const picked = await dialog.open({ multiple: false, directory: false });
    if (typeof picked === 'string' && picked) await this.openOrSwitchTab(picked);
  },

  async saveActiveFile() {
    if (this.activeTabPath === null) return;
    if (this.isVirtualPath(this.activeTabPath)) {
      await this.saveActiveFileAs();
      return;
    }
    const tab = this.activeTab();
    if (!tab) return;
    const doc = this.editorView.state.doc;
    const path = tab.path;
    try {
      await invoke('write_file', { path, content: doc.toString(), encoding: tab.encoding });
    } catch (e) {
      console.error('Failed to save file: ', path, e);
      await dialog.message(`保存に失敗しました。\n${e}`, { kind: 'error' }).catch(() => {});
      return;
    }
    if (tab.path === this.activeTabPath) await this.parseHeadingsFromEditor(this.editorView);
    // Edits made while the write ran are not on disk.
    tab.isDirty = this.docOf(tab) !== doc;
    this.renderSidebar();
    console.log('File saved: ', path);
    this.updatePreviewsOnSave();
  },

  async saveActiveFileAs() {
    const tab = this.activeTab();
    if (!tab) return;
    const doc = this.editorView.state.doc;
    try {
      const chosen = await dialog.save({
        title: '名前を付けて保存',
        defaultPath: suggestedSaveName(this.activeTabPath),
        filters: [{ name: 'Text Document', extensions: ['txt', 'md'] }],
      });
      if (!chosen) return;
      const other = this.findTab(chosen);
      if (other && other !== tab) throw new Error('このファイルは別のタブで開かれています。');
      await invoke('write_file', { path: chosen, content: doc.toString(), encoding: tab.encoding });
      const wasActive = tab.path === this.activeTabPath;
      this.contentTabNames.delete(tab.path);
      tab.path = chosen;
      if (wasActive) this.activeTabPath = chosen;
      tab.isDirty = this.docOf(tab) !== doc;
      this.addToHistory(chosen);
      if (wasActive) await this.parseHeadingsFromEditor(this.editorView);
      this.renderSidebar();
      await this.saveSettings();
      this.updateStatusBar(this.editorView);
      console.log('File saved as: ', chosen);
      this.updatePreviewsOnSave();
    } catch (e) {
      const text = typeof e === 'string' ? e : e?.message ?? String(e);
      console.error('Failed to save file as:', text);
      await dialog.message(`保存に失敗しました。\n${text}`, { kind: 'error' }).catch(() => {});
    }
  },

  addToHistory(path) {
    if (this.isVirtualPath(path)) return;
    this.recentFiles = pushRecent(this.recentFiles, path);
    this.saveSettings();
  },

  async openFolderHere() {
    if (this.activeTabPath === null) return;
    const folder = folderOf(this.activeTabPath);
    // A virtual tab has no folder to show.
    if (!folder) return;
    await invoke('open_in_browser', { path: folder }).catch((e) => console.error('open_in_browser failed:', e));
  },
};
