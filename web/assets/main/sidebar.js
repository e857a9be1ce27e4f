// The tab list and the outline. All text goes in through textContent and
// attribute setters, never through markup.
import { EditorSelection } from '@codemirror/state';
import { EditorView } from '@codemirror/view';
import { emit } from '../shared/host.js';
import { baseName } from './paths.js';
import { extractHeadings, carryFoldState, visibleHeadings } from './outline-logic.js';
import { PREVIEW_LIMIT } from './preview-data.js';

const el = (tag, cls, text) => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};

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

    const outline = el('ul', 'outline-list');
    if (this.activeTabPath !== null) {
      for (const { heading: h, foldable } of visibleHeadings(this.activeFileHeadings)) {
        const item = el('li', `outline-item outline-level-${h.level}`);
        if (foldable) {
          const t = el('button', 'toggle-collapse', h.isCollapsed ? '▶' : '▼');
          t.dataset.pos = String(h.pos);
          item.append(t);
        } else item.append(el('span', 'toggle-collapse'));
        const text = el('span', 'outline-text', h.text);
        text.dataset.pos = String(h.pos);
        text.title = h.text;
        item.append(text);
        outline.append(item);
      }
    }
    this.outlineContainer.replaceChildren(outline);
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
      const pos = Math.min(parseInt(text.dataset.pos, 10), this.editorView.state.doc.length);
      this.editorView.dispatch({ selection: EditorSelection.cursor(pos), effects: EditorView.scrollIntoView(pos, { y: 'center' }) });
      this.editorView.focus();
      if (pos < PREVIEW_LIMIT) emit('markdown-jump', text.textContent ?? '');
      return;
    }
    const toggle = target.closest('.toggle-collapse');
    if (toggle && toggle.dataset.pos) {
      const pos = parseInt(toggle.dataset.pos, 10);
      const h = this.activeFileHeadings.find((x) => x.pos === pos);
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
