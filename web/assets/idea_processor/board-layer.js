// The board's layer. It draws only the items in view. A pan's frame copies
// its view out of the board drawn ahead around the view and draws items only
// when the view leaves that, a zoom's frame scales the last exact frame: on
// a large board most items are off screen, and redrawing the hundred-odd in
// view was most of a pan frame's work.
import Konva from 'konva';
import { SceneCanvas } from 'konva/lib/Canvas.js';
import { PARTS } from './snapshot.js';

// How far an item paints beyond its box, in board units: arrow heads and the
// widest stroke, then the glow's shadows (set with the glow); and a screen
// pixel or two of anti-aliasing.
const STROKES = 8;
let glowReach = 0;
const EDGE = 2;

/** The glow's blur radius in board units, 0 without the glow: its shadows reach about twice as far. */
export function setGlowReach(radius) {
  glowReach = 2 * radius;
  changed = true;
  ahead = null;
}

// Attribute records rather than getters: this runs over every item on every
// frame, and a getter call costs about half a microsecond in the web view.
// Writes the item's box into `out` at `i`; false for what is never culled.
const at = (v) => v ?? 0;
function itemBounds(item, out, i) {
  const a = item.attrs;
  if (a.name === 'node-group') {
    const bg = item.children[0].attrs;
    out[i] = at(a.x);
    out[i + 1] = at(a.y);
    out[i + 2] = out[i] + at(bg.width);
    out[i + 3] = out[i + 1] + at(bg.height);
    return true;
  }
  if (a.name === 'link-group') {
    const ends = a.nodes;
    if (!ends || !ends[0] || !ends[1] || !itemBounds(ends[0], out, i) || !itemBounds(ends[1], scratch, 0)) return false;
    out[i] = Math.min(out[i], scratch[0]);
    out[i + 1] = Math.min(out[i + 1], scratch[1]);
    out[i + 2] = Math.max(out[i + 2], scratch[2]);
    out[i + 3] = Math.max(out[i + 3], scratch[3]);
    // A label can be wider than the box between the ends.
    const label = item[PARTS]?.label;
    const group = label?.parent;
    if (group && group.attrs.visible !== false) {
      const x = at(group.attrs.x);
      const y = at(group.attrs.y);
      out[i] = Math.min(out[i], x);
      out[i + 1] = Math.min(out[i + 1], y);
      out[i + 2] = Math.max(out[i + 2], x + label.width());
      out[i + 3] = Math.max(out[i + 3], y + label.height());
    }
    return true;
  }
  if (a.name === 'container-group') {
    const r = item.children[0].attrs;
    out[i] = at(a.x);
    out[i + 1] = at(a.y) - 25;
    out[i + 2] = at(a.x) + at(r.width) + 10;
    out[i + 3] = at(a.y) + at(r.height) + 10;
    return true;
  }
  return false;
}
const scratch = new Float64Array(4);
const box = new Float64Array(4);

// Screen rectangles ([x, y, width, height]) as board boxes, widened by how far items paint.
function boardBoxes(stage, rects) {
  const s = stage.scaleX();
  const m = STROKES + glowReach + EDGE / s;
  return rects.map(([x, y, w, h]) => {
    const x1 = (x - stage.x()) / s - m;
    const y1 = (y - stage.y()) / s - m;
    return [x1, y1, x1 + w / s + 2 * m, y1 + h / s + 2 * m];
  });
}
// The whole view, as boxes for `touches`.
const viewBoxes = (stage) => boardBoxes(stage, [[0, 0, stage.width(), stage.height()]]);
const touches = (b, i, boxes) => {
  for (const v of boxes) if (b[i + 2] >= v[0] && b[i] <= v[2] && b[i + 3] >= v[1] && b[i + 1] <= v[3]) return true;
  return false;
};

/** Runs `change` with the kit's draw requests off: each setter of an item on the layer would ask for a frame. */
export function withoutAutoDraw(change) {
  const autoDraw = Konva.autoDrawEnabled;
  Konva.autoDrawEnabled = false;
  try {
    return change();
  } finally {
    Konva.autoDrawEnabled = autoDraw;
  }
}

let culling = true;

// Moving or zooming the view marks the cached transform of every item's every
// part stale, some 12,000 of them on a large board: half the page's work in a
// pan frame. Konva stops that walk at a cached container and reads the
// transforms under one afresh, so a hidden item says it is cached (it has no
// bitmap, and is not drawn); shown again, it drops the stale transforms of
// its parts. Showing and hiding would ask for another draw, which the one
// running already is.
const standInCached = () => true;
function setShown(item, show) {
  withoutAutoDraw(() => {
    if (show) {
      delete item.isCached;
      item.clearCache();
    } else {
      item.isCached = standInCached;
    }
    item.visible(show);
  });
}

/**
 * Marks items just built and not yet drawn as culled, as a draw leaves what
 * is out of view: the first frame of a rebuilt board then shows the hundred
 * or so in view instead of hiding the thousands out of it one by one. Only
 * for items no one has measured or drawn: it sets their records directly.
 */
export function builtCulled(items) {
  for (const item of items) {
    item.attrs.visible = false;
    item.isCached = standInCached;
  }
}

function cullToView(layer) {
  if (!culling) return;
  const boxes = viewBoxes(layer.getStage());
  for (const item of layer.children) {
    if (!itemBounds(item, box, 0)) continue;
    const show = touches(box, 0, boxes);
    if (item.attrs.visible !== show) setShown(item, show);
  }
}

// What the canvas shows: the view it was drawn for, its bitmap's size, and
// whether it is the board drawn exactly (a zoom's frames are a picture).
let shown = null;
// Something other than the view's own change asked for a draw since then.
let changed = true;
let viewOnly = false;
// A draw has been asked for, or the hit canvas left off, since it was last drawn.
let hitStale = true;
// Every item with its box, kept while nothing changes: the strips of a pan's
// frames are tested against it instead of walking the board's items.
let index = null;
// The board drawn ahead of a pan: the view widened by AHEAD canvas pixels on
// each side, the view (position and scale) it was drawn for and the part of
// it drawn so far (`valid`); null once anything but the view changed. A pan's frame copies its view out of it
// and draws items only when the view leaves it: one wide strip every few
// dozen frames instead of a thin one in each (the items' drawing was most
// of a pan frame's work).
const AHEAD = 192;
let ahead = null;
// The last exact frame and the view it shows, which a zoom's frames scale.
let still = null;
// One canvas of the canvas's size, for the picture a zoom scales: on a
// large window at two canvas pixels a pixel, some 30 MB (the board ahead of
// a pan, a little larger, as much again).
let spare = null;
const spareCanvas = (c) => {
  spare ??= document.createElement('canvas');
  if (spare.width !== c.width || spare.height !== c.height) Object.assign(spare, { width: c.width, height: c.height });
  const ctx = spare.getContext('2d');
  ctx.clearRect(0, 0, spare.width, spare.height);
  ctx.drawImage(c, 0, 0);
  return spare;
};

export class BoardLayer extends Konva.Layer {
  // The walk each move or zoom of the view makes, marking every item's
  // transform stale: for a culled item the kit's own walk marks the item and
  // tells its listeners (a transformer), then stops at it as at any cached
  // container. The same is done here without the kit's per-container
  // bookkeeping and empty events: on a large board the walk was 3 to 8 ms of
  // each turn of the wheel.
  _clearSelfAndDescendantCache(attr) {
    if (attr !== 'absoluteTransform') return super._clearSelfAndDescendantCache(attr);
    Konva.Node._updateBatchDepth++;
    try {
      this._clearCache(attr);
      this.fire('absoluteTransformChange');
      for (const item of this.children) {
        if (item.isCached !== standInCached) item._clearSelfAndDescendantCache(attr);
        else {
          item._clearCache(attr);
          if (item.eventListeners.absoluteTransformChange?.length) item.fire('absoluteTransformChange');
        }
      }
    } finally {
      if (--Konva.Node._updateBatchDepth === 0) Konva.Node._flushUpdateBatch();
    }
  }

  batchDraw() {
    hitStale = true;
    if (!viewOnly) {
      changed = true;
      index = null;
      ahead = null;
    }
    return super.batchDraw();
  }

  // A frame that only the view's change asked for, with no hit canvas to
  // draw, moves or scales what the canvas holds and draws the strips that
  // leaves uncovered; anything else draws the board whole.
  drawScene(can, top) {
    // Another canvas (an export's) is drawn whole, and leaves ours as it is.
    if (can) return super.drawScene(can, top);
    const c = this.getNativeCanvasElement();
    const plan = changed || !culling || !shown || this.listening() || c.width !== shown.width || c.height !== shown.height ? null : (moved(this) ?? zoomed(this));
    if (!plan) {
      cullToView(this);
      super.drawScene(can, top);
      still = null;
    } else if (plan.pan) {
      panFrame(this);
    } else if (plan.strips.length || !plan.exact) {
      drawStrips(this, plan.strips);
      if (plan.chain) {
        const stage = this.getStage();
        still = { image: spareCanvas(c), x: stage.x(), y: stage.y(), scale: stage.scaleX() };
      }
    }
    remember(this, plan ? plan.exact : true);
    return this;
  }

  drawHit(can, top) {
    super.drawHit(can, top);
    if (!can && this.listening()) hitStale = false;
    return this;
  }
}

/**
 * Draws the board now, hit canvas included, for a lookup of what is under a
 * point that cannot wait for a moving view to settle or for the next frame:
 * a key pressed just after a turn of the wheel, or just after a change.
 */
export function hitNow(layer) {
  if (layer.listening() && !hitStale) return;
  viewChange(() => withoutAutoDraw(() => layer.listening(true)));
  layer.draw();
}

/** Runs `change` (a change of the view alone, or of the layer's listening) without marking the board changed. */
export function viewChange(change) {
  viewOnly = true;
  try {
    return change();
  } finally {
    viewOnly = false;
  }
}

/** Moves the view by (dx, dy) screen pixels. */
export const moveView = (stage, dx, dy) => viewChange(() => stage.position({ x: stage.x() + dx, y: stage.y() + dy }));

/** Asks for the next frame for a change of the view alone. */
export const requestViewFrame = (stage) => viewChange(() => stage.batchDraw());

/**
 * Leaves the hit canvas out of the next frame and draws it in the frame
 * after, which has nothing else to paint: the frame that first shows a
 * rebuilt board then paints without waiting for it (some 15 to 25 ms on a
 * large board). A gesture that holds it off meanwhile draws it when it
 * settles.
 */
export function hitAfterNextFrame(layer) {
  if (!layer.listening()) return;
  viewChange(() => layer.listening(false));
  // Asked for before the board's own frame: the first call runs in that frame.
  requestAnimationFrame(() =>
    requestAnimationFrame(() => {
      if (layer.listening()) return;
      withoutAutoDraw(() => layer.listening(true));
      layer.drawHit();
    }),
  );
}

/** Runs `draw` with every item shown, as an export that is not the view needs; the next frame culls again. */
export function withoutCulling(layer, draw) {
  for (const item of layer.children) if (itemBounds(item, box, 0) && item.attrs.visible === false) setShown(item, true);
  culling = false;
  changed = true;
  ahead = null;
  try {
    return draw();
  } finally {
    culling = true;
  }
}

function remember(layer, exact) {
  const stage = layer.getStage();
  const c = layer.getNativeCanvasElement();
  shown = { x: stage.x(), y: stage.y(), scale: stage.scaleX(), width: c.width, height: c.height, exact };
  changed = false;
}

// A pan's frame: the view moved by whole canvas pixels since the last exact
// frame, and by less than the view; null for a zoom or any other move.
function moved(layer) {
  const stage = layer.getStage();
  const c = layer.getNativeCanvasElement();
  if (!shown.exact || stage.scaleX() !== shown.scale) return null;
  const ratio = layer.getCanvas().getPixelRatio();
  // A zoomed view stands at fractions of a pixel: its moves are whole
  // pixels give or take the sums' rounding.
  const whole = (v) => (Math.abs(v * ratio - Math.round(v * ratio)) < 1e-6 ? Math.round(v * ratio) / ratio : NaN);
  const dx = whole(stage.x() - shown.x);
  const dy = whole(stage.y() - shown.y);
  if (Number.isNaN(dx) || Number.isNaN(dy)) return null;
  if (Math.abs(dx) >= c.width / ratio || Math.abs(dy) >= c.height / ratio) return null;
  if (!dx && !dy) return { pan: false, strips: [], exact: true };
  return { pan: true, exact: true };
}

// Canvas pixels from the board drawn ahead to the view: the view stands at
// (AHEAD - x, AHEAD - y) in it.
const offsetFromAhead = (stage, ratio) => [Math.round((stage.x() - ahead.x) * ratio), Math.round((stage.y() - ahead.y) * ratio)];

function panFrame(layer) {
  const stage = layer.getStage();
  const c = layer.getNativeCanvasElement();
  const ratio = layer.getCanvas().getPixelRatio();
  still = null;
  layer.fire('beforeDraw', { node: layer });
  if (!ahead || ahead.scale !== stage.scaleX() || ahead.width !== c.width || ahead.height !== c.height) {
    // Started from the exact frame on the canvas, moved as the view moved.
    const [dx, dy] = [Math.round((stage.x() - shown.x) * ratio), Math.round((stage.y() - shown.y) * ratio)];
    placeAhead(layer, c, AHEAD + dx, AHEAD + dy, [0, 0, c.width, c.height]);
  } else {
    const [dx, dy] = offsetFromAhead(stage, ratio);
    if (Math.abs(dx) > AHEAD || Math.abs(dy) > AHEAD) placeAhead(layer, ahead.canvas._canvas, dx, dy, ahead.valid);
  }
  const [dx, dy] = offsetFromAhead(stage, ratio);
  const x = AHEAD - dx;
  const y = AHEAD - dy;
  extendAhead(layer, [x, y, x + c.width, y + c.height]);
  const ctx = c.getContext('2d');
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalCompositeOperation = 'copy';
  ctx.drawImage(ahead.canvas._canvas, x, y, c.width, c.height, 0, 0, c.width, c.height);
  ctx.restore();
  layer.fire('draw', { node: layer });
}

// Puts `source` (the canvas, or the board ahead itself) at (x, y) canvas
// pixels of the board ahead, for the view as it stands; what of it is the
// board drawn (`valid`, [x1, y1, x2, y2] in the source) stays so there.
function placeAhead(layer, source, x, y, valid) {
  const stage = layer.getStage();
  const c = layer.getNativeCanvasElement();
  const ratio = layer.getCanvas().getPixelRatio();
  const w = c.width + 2 * AHEAD;
  const h = c.height + 2 * AHEAD;
  ahead ??= { canvas: new SceneCanvas({ width: 0, height: 0, pixelRatio: ratio }) };
  const target = ahead.canvas;
  if (target.pixelRatio !== ratio) target.pixelRatio = ratio;
  // Sizes that come out at whole canvas pixels whatever the ratio's fraction.
  if (target.width !== w || target.height !== h) target.setSize((w + 0.5) / ratio, (h + 0.5) / ratio);
  const ctx = target._canvas.getContext('2d');
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalCompositeOperation = 'copy';
  ctx.drawImage(source, x, y);
  ctx.restore();
  const clampX = (v) => Math.min(w, Math.max(0, v));
  const clampY = (v) => Math.min(h, Math.max(0, v));
  const kept = [clampX(valid[0] + x), clampY(valid[1] + y), clampX(valid[2] + x), clampY(valid[3] + y)];
  Object.assign(ahead, { x: stage.x(), y: stage.y(), scale: stage.scaleX(), width: c.width, height: c.height, valid: kept });
}

// Draws the board ahead on where `need` ([x1, y1, x2, y2] of it) reaches
// past what it holds: out to its edge on each side the view went, so the
// next frames that way draw nothing. A pan's first frame so draws the side
// it moves to, not the whole ring around the view.
function extendAhead(layer, need) {
  const ratio = layer.getCanvas().getPixelRatio();
  const w = ahead.width + 2 * AHEAD;
  const h = ahead.height + 2 * AHEAD;
  const v = ahead.valid;
  const strips = [];
  if (v[2] <= v[0] || v[3] <= v[1]) {
    // Nothing kept (a fling of nearly the view in one frame): the view itself.
    v.splice(0, 4, ...need);
    strips.push([need[0], need[1], need[2] - need[0], need[3] - need[1]]);
  }
  if (need[0] < v[0]) {
    strips.push([0, v[1], v[0], v[3] - v[1]]);
    v[0] = 0;
  }
  if (need[2] > v[2]) {
    strips.push([v[2], v[1], w - v[2], v[3] - v[1]]);
    v[2] = w;
  }
  if (need[1] < v[1]) {
    strips.push([v[0], 0, v[2] - v[0], v[1]]);
    v[1] = 0;
  }
  if (need[3] > v[3]) {
    strips.push([v[0], v[3], v[2] - v[0], h - v[3]]);
    v[3] = h;
  }
  if (!strips.length) return;
  const ctx = ahead.canvas._canvas.getContext('2d');
  for (const [sx, sy, sw, sh] of strips) ctx.clearRect(sx, sy, sw, sh);
  // In the view's screen pixels, which the items' transforms give.
  const screen = (r) => r.map((n, k) => (k < 2 ? n - AHEAD : n) / ratio);
  const widened = [-AHEAD / ratio, -AHEAD / ratio, w / ratio, h / ratio];
  drawItems(layer, ahead.canvas, [ratio, 0, 0, ratio, AHEAD, AHEAD], strips.map(screen), widened);
}

// A zoom's frame: the last exact frame scaled to the new view, and the board
// drawn exactly where that picture does not reach (around it, when zooming
// out). Drawing every item anew at each step of the wheel was 35 to 60 ms a
// frame; the board is drawn exactly again once the wheel rests.
function zoomed(layer) {
  const stage = layer.getStage();
  const c = layer.getNativeCanvasElement();
  if (shown.exact) still = { image: spareCanvas(c), x: shown.x, y: shown.y, scale: shown.scale };
  if (!still) return null;
  const ratio = layer.getCanvas().getPixelRatio();
  const k = stage.scaleX() / still.scale;
  const ox = stage.x() - k * still.x;
  const oy = stage.y() - k * still.y;
  const w = c.width / ratio;
  const h = c.height / ratio;
  // What the picture covers, in whole pixels: its edges' pixels are drawn anew.
  const x1 = Math.max(0, Math.ceil(ox));
  const y1 = Math.max(0, Math.ceil(oy));
  const x2 = Math.min(w, Math.floor(ox + w * k));
  const y2 = Math.min(h, Math.floor(oy + h * k));
  if (x2 <= x1 || y2 <= y1) return null;
  const ctx = c.getContext('2d');
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.clearRect(0, 0, c.width, c.height);
  ctx.imageSmoothingEnabled = true;
  ctx.drawImage(still.image, ox * ratio, oy * ratio, c.width * k, c.height * k);
  const strips = [];
  if (y1 > 0) strips.push([0, 0, w, y1]);
  if (y2 < h) strips.push([0, y2, w, h - y2]);
  if (x1 > 0) strips.push([0, y1, x1, y2 - y1]);
  if (x2 < w) strips.push([x2, y1, w - x2, y2 - y1]);
  for (const [x, y, sw, sh] of strips) ctx.clearRect(x * ratio, y * ratio, sw * ratio, sh * ratio);
  ctx.restore();
  // Zooming out, the frame once drawn is the picture the next one scales:
  // each notch then draws only the thin ring it uncovers, not all of the
  // board around the first picture (nearly the whole view a few notches on).
  return { strips, exact: false, chain: k < 1 };
}

function buildIndex(layer) {
  const items = layer.children.slice();
  const bounds = new Float64Array(items.length * 4);
  items.forEach((item, k) => {
    if (!itemBounds(item, bounds, 4 * k)) bounds[4 * k] = NaN;
  });
  return { items, bounds };
}

// Draws, in layer order and clipped to the strips, what reaches into them,
// over what the canvas holds. The culling follows the view as a whole draw's
// would: what comes into view is shown, what leaves it hidden (a long pan
// would otherwise leave ever more items for each move of the view to walk).
// What has no box (the selection tools) is drawn whenever it is shown.
function drawStrips(layer, strips) {
  const ratio = layer.getCanvas().getPixelRatio();
  layer.fire('beforeDraw', { node: layer });
  const stage = layer.getStage();
  // A zoom's frame that its picture covers draws nothing: what left the
  // view is hidden once the wheel rests.
  if (strips.length) drawItems(layer, layer.getCanvas(), [ratio, 0, 0, ratio, 0, 0], strips, [0, 0, stage.width(), stage.height()]);
  layer.fire('draw', { node: layer });
}

// Draws into `canvas`, whose context maps the view's screen pixels to its
// own by `base`, what reaches into `strips` (screen rectangles); hides what
// is out of `kept` (the screen rectangle whose items stay shown).
function drawItems(layer, canvas, base, strips, kept) {
  const ctx = canvas.getContext()._context;
  const stage = layer.getStage();
  const boxes = boardBoxes(stage, strips);
  const view = boardBoxes(stage, [kept]);
  index ??= buildIndex(layer);
  const { items, bounds } = index;
  ctx.save();
  ctx.setTransform(...base);
  ctx.beginPath();
  for (const [x, y, w, h] of strips) ctx.rect(x, y, w, h);
  ctx.clip();
  try {
    for (let k = 0; k < items.length; k++) {
      const item = items[k];
      if (Number.isNaN(bounds[4 * k])) {
        if (item.attrs.visible !== false) item.drawScene(canvas);
        continue;
      }
      if (!touches(bounds, 4 * k, boxes)) {
        if (item.attrs.visible !== false && !touches(bounds, 4 * k, view)) setShown(item, false);
        continue;
      }
      if (item.attrs.visible === false) setShown(item, true);
      item.drawScene(canvas);
    }
  } finally {
    ctx.restore();
  }
}
