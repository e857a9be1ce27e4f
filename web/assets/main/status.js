// The status bar, the caret line and the editor's update hook.
import { Transaction } from '@codemirror/state';
import * as dialog from '../shared/dialog.js';
import { baseName } from './paths.js';
import { headingPath, formatClock } from './outline-logic.js';

const setField = (id, text) => {
  const e = document.getElementById(id);
  if (!e) return;
  e.textContent = text;
  if (text) e.title = text;
  else e.removeAttribute('title');
};

export const statusOps = {
  onEditorUpdate(u) {
    const tab = this.activeTab?.();
    if (u.docChanged && tab && !tab.isDirty) {
      tab.isDirty = true;
      this.renderSidebar();
    }
    if (u.docChanged && this.isTypeSoundEnabled && u.transactions.some((tr) => tr.annotation(Transaction.userEvent) !== undefined))
      this.playTypeSound?.();
    if (u.docChanged || u.selectionSet) {
      this.updateStatusBar(u.view);
      this.parseHeadingsFromEditor(u.view).then(() => this.renderSidebar());
    }
  },

  updateStatusBar(view) {
    if (!this.statusBar || !view) return;
    const tab = this.activeTab?.();
    const fields = ['status-line-col', 'status-char-count', 'status-encoding', 'status-line-ending', 'status-filepath', 'status-breadcrumbs'];
    if (!tab) {
      for (const f of fields) setField(f, '');
      return;
    }
    const { doc, selection } = view.state;
    const line = doc.lineAt(selection.main.head);
    document.getElementById('status-line-col').textContent = `${line.number}L:${selection.main.head - line.from}C / ${doc.lines}L`;
    document.getElementById('status-char-count').textContent = `${doc.length}C`;
    document.getElementById('status-encoding').textContent = tab.encoding;
    document.getElementById('status-line-ending').textContent = tab.lineEnding;
    setField('status-filepath', tab.path);
    // Headings start lines, so comparing positions with the caret line's end
    // gives the same path without a line lookup per heading on every keystroke.
    setField('status-breadcrumbs', headingPath(this.activeFileHeadings, line.to, (pos) => pos));
  },

  updateStatusBarTimeOnly() {
    const e = document.getElementById('status-time');
    if (e) e.textContent = formatClock(new Date());
  },

  async showSelectionCount() {
    const sel = this.editorView?.state.selection.main;
    if (!sel || sel.empty) return;
    await dialog.message(`選択範囲の文字数: ${sel.to - sel.from} 文字`, { title: '文字数カウント', kind: 'info' });
  },

  getCursorLineSafe() {
    try {
      const st = this.editorView.state;
      if (st.doc.length === 0) return 1;
      return st.doc.lineAt(st.selection.main.head).number;
    } catch {
      console.warn('Cursor position calc failed, defaulting to 1');
      return 1;
    }
  },

  tabTitle(path) {
    return baseName(path);
  },
};
