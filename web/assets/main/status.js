// The status bar, the caret line and the editor's update hook.
import { Transaction } from '@codemirror/state';
import * as dialog from '../shared/dialog.js';
import { baseName } from './paths.js';
import { headingPath, formatClock, updateHeadings } from './outline-logic.js';
import { LARGE_DOCUMENT, marksHeadingLines, proseLanguage } from './editor-extensions.js';

// Fields are written only when their text changes: a keystroke then lays out
// the two counters and nothing else of the bar.
const setText = (id, text) => {
  const e = document.getElementById(id);
  if (e && e.textContent !== text) e.textContent = text;
  return e;
};
const setField = (id, text) => {
  const e = setText(id, text);
  if (!e) return;
  if (!text) e.removeAttribute('title');
  else if (e.title !== text) e.title = text;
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
    if (u.docChanged && this.proseLanguageChangeDue(u.state)) {
      // Not from inside an update: the view takes no new transaction here.
      setTimeout(() => {
        const view = this.editorView;
        if (view && this.proseLanguageChangeDue(view.state))
          view.dispatch({ effects: this.proseLanguageCompartment.reconfigure(proseLanguage(view.state.doc.length)) });
      });
    }
    // Only the edited lines are read again; a caret move needs no outline work.
    if (u.docChanged && tab) this.scheduleSidebarRender(updateHeadings(this.activeFileHeadings, u.changes, u.state.doc) ? 'outline' : 'positions');
    if (u.docChanged || u.selectionSet) this.updateStatusBar(u.view);
  },

  /** Whether the document crossed the length at which prose changes its language. */
  proseLanguageChangeDue(state) {
    if (this.isCodeMode || this.proseLanguageCompartment.get(state) === undefined) return false;
    return state.doc.length > LARGE_DOCUMENT !== marksHeadingLines(state, this.proseLanguageCompartment);
  },

  /** Whether the prose editor marks heading lines one by one (a long document). */
  isLargeProse() {
    return !!this.editorView && marksHeadingLines(this.editorView.state, this.proseLanguageCompartment);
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
    setText('status-line-col', `${line.number}L:${selection.main.head - line.from}C / ${doc.lines}L`);
    setText('status-char-count', `${doc.length}C`);
    setText('status-encoding', tab.encoding);
    setText('status-line-ending', tab.lineEnding);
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
