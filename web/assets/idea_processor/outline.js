// The outline pane: the board as a tree of groups, nodes and the headings in
// each node's text; a click moves the view to what it names.
import Konva from 'konva';
import { board } from './state.js';
import { readSnapshot } from './snapshot.js';
import { findHeadingLine, headingsOf, outlineSections } from './outline-tree.js';
import { findNode } from './model.js';
import { selectItem } from './selection.js';
import { openNodeEditor } from './node-editor.js';
import { inSlicesAfterFrame } from './slices.js';

const $ = (id) => document.getElementById(id);

function el(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

function toggle(collapsed, extra) {
  const t = el('span', `outline-toggle${extra ? ` ${extra}` : ''}${collapsed ? ' collapsed' : ''}`, '▼');
  return t;
}

/** One node row, with its headings below it when it has any. */
export function renderOutlineNode(node, list) {
  const headings = headingsOf(node.contentText);
  const collapsed = board.nodeCollapseState.get(node.id) === true;
  const item = el('li');
  const row = el('div', 'outline-node-header');
  if (headings.length) {
    const t = toggle(collapsed, 'node-toggle');
    t.dataset.nodeId = node.id;
    row.append(t);
  } else row.append(el('span', 'outline-spacer'));
  const title = el('span', 'outline-node', node.title || '...');
  title.dataset.id = node.id;
  row.append(title);
  item.append(row);
  if (headings.length) {
    const sub = el('ul', 'outline-sub-node-list');
    sub.hidden = collapsed;
    for (const h of headings) {
      const li = el('li', 'outline-sub-node', h.text);
      li.dataset.parentId = node.id;
      li.dataset.headingText = h.line;
      li.style.paddingLeft = `${(h.level - 3) * 10 + 5}px`;
      sub.append(li);
    }
    item.append(sub);
  }
  list.append(item);
}

// While the pane is hidden its rebuild waits for the board's next frame, the
// changes made before it starts share one rebuild, and its rows are built in
// slices (slices.js).
let pending = null;

function rebuildLater() {
  // A build under way read the board before this change.
  if (pending?.rows) cancelLater();
  if (pending) return;
  const later = { cancel: null, rows: null };
  later.cancel = inSlicesAfterFrame(() => {
    const content = $('ip-outline-content');
    try {
      if (content && board.layer) {
        later.rows ??= buildTree();
        const step = later.rows.next();
        if (!step.done) return false;
        content.replaceChildren(step.value);
      }
    } catch (err) {
      console.error('Building the outline failed:', err);
    }
    pending = null;
    return true;
  });
  pending = later;
}

function cancelLater() {
  pending?.cancel();
  pending = null;
}

/** Rebuilds the tree from the board, also while the pane is hidden (then after the next frame, in slices). */
export function renderOutlinePane() {
  if ($('ip-outline-pane')?.classList.contains('hidden')) rebuildLater();
  else {
    cancelLater();
    rebuildOutline();
  }
}

function rebuildOutline() {
  const content = $('ip-outline-content');
  if (!content || !board.layer) return;
  const rows = buildTree();
  let step = rows.next();
  while (!step.done) step = rows.next();
  content.replaceChildren(step.value);
}

// The tree as a fragment, from the board as it is at the first step; it
// stops after each node row and returns the fragment when done.
function* buildTree() {
  const frag = document.createDocumentFragment();
  for (const section of outlineSections(readSnapshot(board.layer))) {
    const collapsed = board.groupCollapseState.get(section.key) === true;
    const wrap = el('div', 'outline-group');
    const header = el('div', 'outline-group-header');
    const t = toggle(collapsed);
    t.dataset.groupId = section.key;
    header.append(t, el('span', 'outline-group-label', section.label));
    const list = el('ul', 'outline-node-list');
    list.hidden = collapsed;
    wrap.append(header, list);
    frag.append(wrap);
    for (const n of section.nodes) {
      renderOutlineNode(n, list);
      yield;
    }
  }
  return frag;
}

export function toggleOutlinePane() {
  const pane = $('ip-outline-pane');
  pane.classList.toggle('hidden');
  if (!pane.classList.contains('hidden')) renderOutlinePane();
}

export function setAllOutlineCollapsed(flag) {
  const s = readSnapshot(board.layer);
  for (const g of s.groups) board.groupCollapseState.set(g.id, flag);
  board.groupCollapseState.set('others-group', flag);
  for (const n of s.nodes) board.nodeCollapseState.set(n.id, flag);
  renderOutlinePane();
}

const HEADING_LINE_PX = 20;

/** Centres the view on a node; with a heading line, opens the node's text on that heading. */
export function revealBoardNode(id, headingLine) {
  const node = findNode(id);
  if (!node) return;
  const stage = board.stage;
  const pane = board.container.getBoundingClientRect();
  const box = node.getClientRect();
  const at = board.container.querySelector('.konvajs-content')?.getBoundingClientRect() ?? pane;
  const dx = pane.left + pane.width / 2 - (at.left + box.x + box.width / 2);
  const dy = pane.top + pane.height / 2 - (at.top + box.y + box.height / 2);
  new Konva.Tween({ node: stage, duration: 0.3, x: stage.x() + dx, y: stage.y() + dy, easing: Konva.Easings.EaseInOut }).play();
  if (headingLine === undefined) {
    selectItem(node);
    return;
  }
  openNodeEditor(node);
  setTimeout(() => {
    const area = $('ip-content-editor');
    const found = findHeadingLine(area.value, headingLine);
    if (!found) return;
    area.focus();
    area.setSelectionRange(found.start, found.end);
    area.scrollTop = found.lineNumber * HEADING_LINE_PX - 50;
  }, 100);
}

function onTreeClick(e) {
  const t = e.target;
  if (!(t instanceof Element)) return;
  if (t.classList.contains('node-toggle')) {
    const id = t.dataset.nodeId;
    board.nodeCollapseState.set(id, board.nodeCollapseState.get(id) !== true);
    renderOutlinePane();
  } else if (t.classList.contains('outline-toggle')) {
    const id = t.dataset.groupId;
    board.groupCollapseState.set(id, board.groupCollapseState.get(id) !== true);
    renderOutlinePane();
  } else if (t.classList.contains('outline-node')) revealBoardNode(t.dataset.id);
  else if (t.classList.contains('outline-sub-node')) revealBoardNode(t.dataset.parentId, t.dataset.headingText);
}

/** The outline's own controls; they work also while the node editor pane is open. */
export function bindOutlineTree() {
  $('ip-outline-content').addEventListener('click', onTreeClick);
  $('outline-collapse-all').addEventListener('click', () => setAllOutlineCollapsed(true));
  $('outline-expand-all').addEventListener('click', () => setAllOutlineCollapsed(false));
}
