// The tab list and the outline. All text goes in through textContent and
// attribute setters, never through markup.
import { EditorSelection } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { emit } from '../shared/host.js';
import { baseName } from './paths.js';
import { extractHeadings, carryFoldState, visibleHeadings, rowWindow } from './outline-logic.js';
import { PREVIEW_LIMIT } from './preview-data.js';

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

function* docLines(doc) {
  for (const iter = doc.iterLines(); !iter.next().done; ) yield iter.value;
}

export const sidebarOps = {
  parseHeadingsFromEditor(view) {
    return new Promise((resolve) => {
      setTimeout(() => {
        console.time('Outline Parsing (Line by Line)');
        const next = extractHeadings(docLines(view.state.doc));
        this.activeFileHeadings = carryFoldState(this.activeFileHeadings, next);
        console.timeEnd('Outline Parsing (Line by Line)');
        resolve();
      }, 50);
    });
  },

  renderSidebar() {
    if (!this.fileListContainer || !this.outlineContainer || !this.outlineControls || !this.outlineControls2) return;
    const list = el('ul', 'file-list');
    for (const tab of this.openTabs) {
      const item = el('li', tab.path === this.activeTabPath ? 'file-entry active' : 'file-entry');
      item.dataset.path = tab.path;
      item.append(el('span', 'file-entry-title', `${baseName(tab.path)} ${tab.isDirty ? '*' : ''}`));
      const close = el('button', 'close-tab-btn');
      close.dataset.pathToClose = tab.path;
      close.title = '閉じる';
      item.append(close);
      list.append(item);
    }
    this.fileListContainer.replaceChildren(list);
    this.outlineControls.style.display = 'flex';
    this.outlineControls2.style.display = 'flex';

    this.renderOutline();
  },

  /** The outline alone: which headings get rows, then the rows in view. */
  renderOutline() {
    if (!this.outlineContainer) return;
    this.outlineRows = this.activeTabPath !== null ? visibleHeadings(this.activeFileHeadings) : [];
    if (!this.outlineList || this.outlineList.parentNode !== this.outlineContainer) {
      this.outlineList = el('ul', 'outline-list');
      this.outlineContainer.replaceChildren(this.outlineList);
    }
    this.outlineList.style.height = `${this.outlineRows.length * ROW_HEIGHT}px`;
    this.drawOutlineRows();
  },

  /** Draws the outline rows in view; called on render, scroll and resize. */
  drawOutlineRows() {
    if (!this.outlineList) return;
    const rows = this.outlineRows ?? [];
    const c = this.outlineContainer;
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
    this.outlineList.replaceChildren(...items);
  },

  /** Rows in view keep their places; an edit above them only moved their headings. */
  refreshOutlinePositions() {
    if (!this.outlineList) return;
    for (const button of this.outlineList.querySelectorAll('[data-row]')) {
      const row = this.outlineRows?.[Number(button.dataset.row)];
      if (row) button.dataset.pos = String(row.heading.pos);
    }
  },

  /**
   * One sidebar update per frame however many edits or scroll events came,
   * and no more of it than asked: 'all', 'outline' (headings came or went),
   * 'rows' (scrolled or resized) or 'positions' (headings only moved).
   */
  scheduleSidebarRender(what = 'all') {
    this.sidebarRenderLevel = Math.max(this.sidebarRenderLevel ?? -1, RENDER_LEVELS.indexOf(what));
    if (this.sidebarRenderPending) return;
    this.sidebarRenderPending = true;
    requestAnimationFrame(() => {
      this.sidebarRenderPending = false;
      const level = RENDER_LEVELS[this.sidebarRenderLevel];
      this.sidebarRenderLevel = -1;
      if (level === 'all') this.renderSidebar();
      else if (level === 'outline') this.renderOutline();
      else if (level === 'rows') this.drawOutlineRows();
      else this.refreshOutlinePositions();
    });
  },

  handleSidebarClick(event) {
    const target = event.target instanceof Element ? event.target : null;
    if (!target) return;
    const entry = target.closest('.file-entry');
    if (entry && entry.dataset.path) {
      this.openOrSwitchTab(entry.dataset.path);
      return;
    }
    const text = target.closest('.outline-text');
    if (text && text.dataset.pos) {
      // The row's heading has its current position even before an edit's redraw.
      const heading = this.outlineRows?.[Number(text.dataset.row)]?.heading;
      const at = heading ? heading.pos : parseInt(text.dataset.pos, 10);
      const pos = Math.min(at, this.editorView.state.doc.length);
      this.editorView.dispatch({ selection: EditorSelection.cursor(pos), effects: EditorView.scrollIntoView(pos, { y: 'center' }) });
      this.editorView.focus();
      if (pos < PREVIEW_LIMIT) emit('markdown-jump', text.textContent ?? '');
      return;
    }
    const toggle = target.closest('.toggle-collapse');
    if (toggle && toggle.dataset.row) {
      const h = this.outlineRows?.[Number(toggle.dataset.row)]?.heading;
      if (h) h.isCollapsed = !h.isCollapsed;
      this.renderSidebar();
      return;
    }
    if (target.closest('#collapse-all-btn')) {
      for (const h of this.activeFileHeadings) h.isCollapsed = true;
      this.renderSidebar();
    } else if (target.closest('#expand-all-btn')) {
      for (const h of this.activeFileHeadings) h.isCollapsed = false;
      this.renderSidebar();
    }
  },
};
