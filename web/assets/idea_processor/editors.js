// The three in-place editors (node title, group title, link label): a text
// area over the board that commits once, on Ctrl+Enter, Escape or blur.
// Keys that belong to an input-method composition never commit.
import { board, setEditing } from './state.js';
import { boardPalette } from './palette.js';
import { fitNodeToTitle, redraw, updateLinkGeometry, updateNodeLinks } from './model.js';
import { deselectAll } from './selection.js';
import { recordHistory } from './history.js';
import { renderOutlinePane } from './outline.js';

const isComposing = (e) => e.isComposing || e.keyCode === 229;

/** Page position of a board point's stage position. */
function pagePoint(abs) {
  const r = board.container.getBoundingClientRect();
  return { x: r.left + window.scrollX + abs.x, y: r.top + window.scrollY + abs.y };
}

function openEditor({ text, at, style, grow, onCommit }) {
  setEditing(true);
  const p = boardPalette();
  const area = document.createElement('textarea');
  area.className = 'ip-inline-editor';
  area.value = text;
  Object.assign(area.style, {
    position: 'absolute',
    left: `${at.x}px`,
    top: `${at.y}px`,
    zIndex: '500',
    outline: 'none',
    overflow: 'hidden',
    resize: 'none',
    color: p.text,
    background: p.labelBackground,
    border: `1px solid ${p.text}`,
    ...style,
  });
  document.body.appendChild(area);
  let done = false;
  const commit = () => {
    if (done) return;
    done = true;
    const value = area.value;
    area.remove();
    setEditing(false);
    onCommit(value);
    redraw();
  };
  area.addEventListener('keydown', (e) => {
    e.stopPropagation();
    if (isComposing(e)) return;
    if (e.key === 'Enter' && (e.ctrlKey || e.metaKey)) {
      e.preventDefault();
      commit();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      commit();
    }
  });
  area.addEventListener('input', () => grow(area));
  area.addEventListener('blur', commit);
  for (const t of ['mousedown', 'pointerdown', 'click', 'dblclick', 'contextmenu']) area.addEventListener(t, (e) => e.stopPropagation());
  area.focus();
  return area;
}

/** Edits a node's title; in new-node mode the commit records the node itself. */
export function editNodeTitle(title, node, isNew) {
  if (board.isEditing || !title || !node.getLayer()) return;
  const bg = node.findOne('.background');
  const z = board.stage.scaleX();
  title.hide();
  deselectAll();
  const before = title.text();
  const area = openEditor({
    text: before,
    at: pagePoint(bg.getAbsolutePosition()),
    style: {
      width: `${bg.width() * z}px`,
      height: `${bg.height() * z}px`,
      minWidth: `${150 * z}px`,
      boxSizing: 'border-box',
      padding: `${12 * z}px`,
      margin: '0',
      borderRadius: `${6 * z}px`,
      fontSize: `${title.fontSize() * z}px`,
      fontFamily: title.fontFamily(),
      lineHeight: '1.2',
      textAlign: title.align(),
      textShadow: document.body.classList.contains('custom-glow') ? 'var(--custom-text-shadow)' : 'none',
    },
    grow: (a) => {
      a.style.width = '0';
      a.style.height = '0';
      a.style.width = `${a.scrollWidth}px`;
      a.style.height = `${a.scrollHeight}px`;
    },
    onCommit: (value) => {
      const changed = value !== before;
      if (changed) title.text(value);
      title.show();
      if (changed) updateNodeLinks(node);
      fitNodeToTitle(node);
      if (isNew) recordHistory('Node created');
      else if (changed) recordHistory('Node text changed');
      if (isNew || changed) renderOutlinePane();
    },
  });
  requestAnimationFrame(() => {
    area.style.width = '0';
    area.style.height = '0';
    area.style.width = `${area.scrollWidth}px`;
    area.style.height = `${area.scrollHeight}px`;
  });
  if (isNew) area.select();
  else area.setSelectionRange(area.value.length, area.value.length);
}

export function editGroupTitle(title) {
  if (board.isEditing || !title) return;
  title.hide();
  redraw();
  const before = title.text();
  const grow = (a) => {
    a.style.width = 'auto';
    a.style.height = 'auto';
    a.style.width = `${a.scrollWidth + 10}px`;
    a.style.height = `${a.scrollHeight}px`;
  };
  const area = openEditor({
    text: before,
    at: pagePoint(title.getAbsolutePosition()),
    style: { fontFamily: title.fontFamily(), fontSize: `${title.fontSize() * board.stage.scaleX()}px` },
    grow,
    onCommit: (value) => {
      title.show();
      if (value !== before) {
        title.text(value);
        recordHistory('Group title edited');
        renderOutlinePane();
      }
    },
  });
  grow(area);
}

export function editLinkLabel(text, link) {
  if (board.isEditing || !text) return;
  text.getParent()?.hide();
  redraw();
  const shape = link.findOne('.link-shape') ?? link.findOne('.link-shape-1');
  let abs;
  if (shape) {
    const pts = shape.points();
    const t = shape.getAbsoluteTransform();
    const mid = t.point({ x: (pts[0] + pts[2]) / 2, y: (pts[1] + pts[3]) / 2 });
    abs = { x: mid.x - 20, y: mid.y - 10 };
  } else abs = board.stage.getPointerPosition() ?? { x: 0, y: 0 };
  const before = text.text();
  const grow = (a) => {
    a.style.width = '0';
    a.style.height = '0';
    a.style.width = `${Math.max(40, a.scrollWidth) + 2}px`;
    a.style.height = `${a.scrollHeight + 2}px`;
  };
  const area = openEditor({
    text: before,
    at: pagePoint(abs),
    style: { minWidth: '80px', borderRadius: '3px', fontSize: '12px', fontFamily: text.fontFamily(), lineHeight: '1.2em' },
    grow,
    onCommit: (value) => {
      if (value !== before) {
        text.text(value);
        recordHistory('Label edited');
      }
      updateLinkGeometry(link);
    },
  });
  grow(area);
}
