// The status bar, the caret line and the editor's update hook.
import { Transaction } from '@codemirror/state';
import * as dialog from '../shared/dialog.js';
import { headingPath, formatClock, updateHeadings } from './outline-logic.js';
import { LARGE_DOCUMENT, awaitsMarkdown, loadProseMarkdown, marksHeadingLines, proseLanguage } from './editor-extensions.js';
import { activeTab } from './state.js';
import { renderTabList, scheduleSidebarRender } from './sidebar.js';
import { playTypeSound } from './ambience.js';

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

export function onEditorUpdate(app, u) {
  const tab = activeTab(app.state);
  if (u.docChanged && tab && !tab.isDirty) {
    tab.isDirty = true;
    // The outline's own redraw is scheduled below.
    renderTabList(app);
  }
  if (u.docChanged && app.state.isTypeSoundEnabled && u.transactions.some((tr) => tr.annotation(Transaction.userEvent) !== undefined))
    playTypeSound(app);
  if (u.docChanged && !app.state.isCodeMode && u.state.doc.length <= LARGE_DOCUMENT && awaitsMarkdown(u.state, app.compartments.proseLanguage))
    loadProseMarkdown(app);
  if (u.docChanged && proseLanguageChangeDue(app, u.state)) {
    // Not from inside an update: the view takes no new transaction here.
    setTimeout(() => {
      const view = app.editorView;
      if (view && proseLanguageChangeDue(app, view.state))
        view.dispatch({ effects: app.compartments.proseLanguage.reconfigure(proseLanguage(app, view.state.doc.length)) });
    });
  }
  // Only the edited lines are read again; a caret move needs no outline work.
  if (u.docChanged && tab) scheduleSidebarRender(app, updateHeadings(app.state.activeFileHeadings, u.changes, u.state.doc) ? 'outline' : 'positions');
  if (u.docChanged || u.selectionSet) scheduleStatusBar(app);
}

// The counters are written after the frame that shows the key: that frame
// then paints the edited line alone, and the bar follows in the next.
let statusBarDue = false;
function scheduleStatusBar(app) {
  if (statusBarDue) return;
  statusBarDue = true;
  requestAnimationFrame(() =>
    setTimeout(() => {
      statusBarDue = false;
      updateStatusBar(app, app.editorView);
    }),
  );
}

/** Whether the document crossed the length at which prose changes its language. */
export function proseLanguageChangeDue(app, state) {
  if (app.state.isCodeMode || app.compartments.proseLanguage.get(state) === undefined) return false;
  return state.doc.length > LARGE_DOCUMENT !== marksHeadingLines(state, app.compartments.proseLanguage);
}

/** Whether the prose editor marks heading lines one by one (a long document). */
export function isLargeProse(app) {
  return !!app.editorView && marksHeadingLines(app.editorView.state, app.compartments.proseLanguage);
}

export function updateStatusBar(app, view) {
  if (!app.dom.statusBar || !view) return;
  const tab = activeTab(app.state);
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
  setField('status-breadcrumbs', headingPath(app.state.activeFileHeadings, line.to, (pos) => pos));
}

/** The clock: its text changes once a minute, so it is written at each minute's start and at no other time. */
export function startClock(app) {
  const tick = () => {
    setText('status-time', formatClock(new Date()));
    const now = new Date();
    // A little past the boundary, so the new minute is the one read.
    app.clockTimer = setTimeout(tick, 60_000 - (now.getSeconds() * 1000 + now.getMilliseconds()) + 20);
  };
  clearTimeout(app.clockTimer);
  tick();
}

export async function showSelectionCount(app) {
  const sel = app.editorView?.state.selection.main;
  if (!sel || sel.empty) return;
  await dialog.message(`選択範囲の文字数: ${sel.to - sel.from} 文字`, { title: '文字数カウント', kind: 'info' });
}

export function getCursorLineSafe(app) {
  try {
    const st = app.editorView.state;
    if (st.doc.length === 0) return 1;
    return st.doc.lineAt(st.selection.main.head).number;
  } catch {
    console.warn('Cursor position calc failed, defaulting to 1');
    return 1;
  }
}
