// The stage: built once on the board area, following the window's size;
// the view resets.
import Konva from 'konva';
import { board, clearBoardChanged, setCanvas } from './state.js';
import { createSelectionTools } from './selection.js';

// At most two canvas pixels per CSS pixel: beyond that a large board costs
// far more to fill than the thin lines and text gain.
Konva.pixelRatio = Math.min(window.devicePixelRatio || 1, 2);

export function initializeIdeaProcessor() {
  if (board.stage) return;
  console.log('--- initializeIdeaProcessor Started ---');
  const container = document.getElementById('ip-container');
  const stage = new Konva.Stage({ container, width: window.innerWidth, height: window.innerHeight });
  const layer = new Konva.Layer();
  stage.add(layer);
  setCanvas(stage, layer, container);
  layer.on('beforeDraw', cullToView);
  createSelectionTools();
  window.addEventListener('resize', () => stage.size({ width: window.innerWidth, height: window.innerHeight }));
  // Clears what start-up marked; a page that has started since (a board
  // reopened within the 100 ms) keeps a change the user has made on it.
  setTimeout(() => board.started || clearBoardChanged(), 100);
}

const MARGIN = 40; // screen pixels: shadows, arrow heads, a label over an edge

// Attribute records rather than getters: this runs over every item on every
// frame, and a getter call costs about half a microsecond in the web view.
const at = (v) => v ?? 0;
function itemBounds(item) {
  const a = item.attrs;
  if (a.name === 'node-group') {
    const bg = item.children[0].attrs;
    return [at(a.x), at(a.y), at(a.x) + at(bg.width), at(a.y) + at(bg.height)];
  }
  if (a.name === 'link-group') {
    const ends = a.nodes;
    if (!ends || !ends[0] || !ends[1]) return null;
    const p = itemBounds(ends[0]);
    const q = itemBounds(ends[1]);
    return [Math.min(p[0], q[0]), Math.min(p[1], q[1]), Math.max(p[2], q[2]), Math.max(p[3], q[3])];
  }
  if (a.name === 'container-group') {
    const r = item.children[0].attrs;
    return [at(a.x), at(a.y) - 25, at(a.x) + at(r.width) + 10, at(a.y) + at(r.height) + 10];
  }
  return null;
}

// Items outside the view are neither painted nor hit-tested: on a large board
// most of them are off screen, and drawing them is most of a frame's cost.
let culling = true;

// Moving or zooming the view marks the cached transform of every item's every
// part stale, some 12,000 of them on a large board: half the page's work in a
// pan frame. Konva stops that walk at a cached container and reads the
// transforms under one afresh, so a hidden item says it is cached (it has no
// bitmap, and is not drawn); shown again, it drops the stale transforms of
// its parts.
const standInCached = () => true;
function setShown(item, show) {
  if (show) {
    delete item.isCached;
    item.clearCache();
  } else {
    item.isCached = standInCached;
  }
  item.visible(show);
}

function cullToView() {
  if (!culling) return;
  const stage = board.stage;
  const s = stage.scaleX();
  const m = MARGIN / s;
  const x1 = -stage.x() / s - m;
  const y1 = -stage.y() / s - m;
  const x2 = x1 + stage.width() / s + 2 * m;
  const y2 = y1 + stage.height() / s + 2 * m;
  for (const item of board.layer.children) {
    const b = itemBounds(item);
    if (!b) continue;
    const show = b[2] >= x1 && b[0] <= x2 && b[3] >= y1 && b[1] <= y2;
    if (item.attrs.visible !== show) setShown(item, show);
  }
}

/** Runs `draw` with every item shown, as an export that is not the view needs; the next frame culls again. */
export function withoutCulling(draw) {
  for (const item of board.layer.children) if (itemBounds(item) && item.attrs.visible === false) setShown(item, true);
  culling = false;
  try {
    return draw();
  } finally {
    culling = true;
  }
}

export function resetView() {
  board.stage.position({ x: 0, y: 0 });
  board.stage.scale({ x: 1, y: 1 });
  board.stage.batchDraw();
}

export function resetZoom() {
  board.stage.scale({ x: 1, y: 1 });
  board.stage.batchDraw();
}

export const view = () => ({ x: board.stage.x(), y: board.stage.y(), scale: board.stage.scaleX() });
