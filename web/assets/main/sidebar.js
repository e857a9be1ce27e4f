// The tab list and the outline. All text goes in through textContent and
// attribute setters, never through markup.
import { EditorSelection } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { emit } from '../shared/host.js';
import { baseName } from './paths.js';
import { extractDocHeadings, carryFoldState, visibleHeadings, rowWindow } from './outline-logic.js';
import { PREVIEW_LIMIT } from './preview-data.js';
import { openOrSwitchTab } from './tabs.js';

const el = (tag, cls, text) => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};

// Outline rows have one fixed height (main.css) so that only those in view
// need to exist: a novel can have tens of thousands of headings.
const ROW_HEIGHT = 26;
const RENDER_LEVELS = ['positions', 'rows', 'outline', 'all'];

export function parseHeadingsFromEditor(app, view) {
  return new Promise((resolve) => {
    setTimeout(() => {
      console.time('Outline Parsing (Line by Line)');
      const next = extractDocHeadings(view.state.doc);
      app.state.activeFileHeadings = carryFoldState(app.state.activeFileHeadings, next);
      console.timeEnd('Outline Parsing (Line by Line)');
      resolve();
    }, 50);
  });
}

export function renderSidebar(app) {
  if (!renderTabList(app)) return;
  app.dom.outlineControls.style.display = 'flex';
  app.dom.outlineControls2.style.display = 'flex';

  renderOutline(app);
}

/** The tab list alone, for what changes no heading (a tab saved); false when the sidebar is missing. */
export function renderTabList(app) {
  if (!app.dom.fileList || !app.dom.outline || !app.dom.outlineControls || !app.dom.outlineControls2) return false;
  const list = el('ul', 'file-list');
  for (const tab of app.state.openTabs) {
    const item = el('li', tab.path === app.state.activeTabPath ? 'file-entry active' : 'file-entry');
    item.dataset.path = tab.path;
    item.append(el('span', 'file-entry-title', `${baseName(tab.path)} ${tab.isDirty ? '*' : ''}`));
    const close = el('button', 'close-tab-btn');
    close.dataset.pathToClose = tab.path;
    close.title = '閉じる';
    item.append(close);
    list.append(item);
  }
  app.dom.fileList.replaceChildren(list);
  return true;
}

/** The outline alone: which headings get rows, then the rows in view. */
export function renderOutline(app) {
  if (!app.dom.outline) return;
  app.outline.rows = app.state.activeTabPath !== null ? visibleHeadings(app.state.activeFileHeadings) : [];
  if (!app.outline.list || app.outline.list.parentNode !== app.dom.outline) {
    app.outline.list = el('ul', 'outline-list');
    app.dom.outline.replaceChildren(app.outline.list);
  }
  app.outline.list.style.height = `${app.outline.rows.length * ROW_HEIGHT}px`;
  drawOutlineRows(app);
}

/** Draws the outline rows in view; called on render, scroll and resize. */
export function drawOutlineRows(app) {
  if (!app.outline.list) return;
  const rows = app.outline.rows ?? [];
  // No rows, no geometry to read: reading it would lay out the page at once
  // (a new tab's first layout, before its headings are even parsed).
  if (!rows.length) {
    app.outline.list.replaceChildren();
    return;
  }
  const c = app.dom.outline;
  const { start, end } = rowWindow(c.scrollTop, c.clientHeight, ROW_HEIGHT, rows.length);
  const items = [];
  for (let i = start; i < end; i++) {
    const { heading: h, foldable } = rows[i];
    const item = el('li', `outline-item outline-level-${h.level}`);
    item.style.top = `${i * ROW_HEIGHT}px`;
    if (foldable) {
      const t = el('button', 'toggle-collapse', h.isCollapsed ? '▶' : '▼');
      t.dataset.pos = String(h.pos);
      t.dataset.row = String(i);
      item.append(t);
    } else item.append(el('span', 'toggle-collapse'));
    const text = el('span', 'outline-text', h.text);
    text.dataset.pos = String(h.pos);
    text.dataset.row = String(i);
    text.title = h.text;
    item.append(text);
    items.push(item);
  }
  app.outline.list.replaceChildren(...items);
}

/** Rows in view keep their places; an edit only moved their headings or retitled one. */
export function refreshOutlineRows(app) {
  if (!app.outline.list) return;
  for (const e of app.outline.list.querySelectorAll('[data-row]')) {
    const h = app.outline.rows?.[Number(e.dataset.row)]?.heading;
    if (!h) continue;
    const pos = String(h.pos);
    if (e.dataset.pos !== pos) e.dataset.pos = pos;
    if (e.classList.contains('outline-text') && e.textContent !== h.text) {
      e.textContent = h.text;
      e.title = h.text;
    }
  }
}

/**
 * One sidebar update per frame however many edits or scroll events came,
 * and no more of it than asked: 'all', 'outline' (headings came or went),
 * 'rows' (scrolled or resized) or 'positions' (headings only moved or retitled).
 */
export function scheduleSidebarRender(app, what = 'all') {
  app.outline.level = Math.max(app.outline.level ?? -1, RENDER_LEVELS.indexOf(what));
  if (app.outline.pending) return;
  app.outline.pending = true;
  requestAnimationFrame(() => {
    app.outline.pending = false;
    const level = RENDER_LEVELS[app.outline.level];
    app.outline.level = -1;
    if (level === 'all') renderSidebar(app);
    else if (level === 'outline') renderOutline(app);
    else if (level === 'rows') drawOutlineRows(app);
    else refreshOutlineRows(app);
  });
}

export function handleSidebarClick(app, event) {
  const target = event.target instanceof Element ? event.target : null;
  if (!target) return;
  const entry = target.closest('.file-entry');
  if (entry && entry.dataset.path) {
    openOrSwitchTab(app, entry.dataset.path);
    return;
  }
  const text = target.closest('.outline-text');
  if (text && text.dataset.pos) {
    // The row's heading has its current position even before an edit's redraw.
    const heading = app.outline.rows?.[Number(text.dataset.row)]?.heading;
    const at = heading ? heading.pos : parseInt(text.dataset.pos, 10);
    const pos = Math.min(at, app.editorView.state.doc.length);
    app.editorView.dispatch({ selection: EditorSelection.cursor(pos), effects: EditorView.scrollIntoView(pos, { y: 'center' }) });
    app.editorView.focus();
    if (pos < PREVIEW_LIMIT) emit('markdown-jump', text.textContent ?? '');
    return;
  }
  const toggle = target.closest('.toggle-collapse');
  if (toggle && toggle.dataset.row) {
    const h = app.outline.rows?.[Number(toggle.dataset.row)]?.heading;
    if (h) h.isCollapsed = !h.isCollapsed;
    renderSidebar(app);
    return;
  }
  if (target.closest('#collapse-all-btn')) {
    for (const h of app.state.activeFileHeadings) h.isCollapsed = true;
    renderSidebar(app);
  } else if (target.closest('#expand-all-btn')) {
    for (const h of app.state.activeFileHeadings) h.isCollapsed = false;
    renderSidebar(app);
  }
}
