// Board arithmetic with no canvas: where a link leaves a box, what a zoom
// step does to the view, whether two boxes touch.

/** Where the line from the box's centre towards (tx, ty) leaves the box. */
export function boxExit(box, tx, ty) {
  const cx = box.x + box.width / 2;
  const cy = box.y + box.height / 2;
  const dx = tx - cx;
  const dy = ty - cy;
  if (Math.abs(dx) < 0.1 && Math.abs(dy) < 0.1) return { x: cx, y: cy };
  const hw = box.width / 2;
  const hh = box.height / 2;
  let f = Infinity;
  if (dx !== 0) f = Math.min(f, Math.abs(hw / dx));
  if (dy !== 0) f = Math.min(f, Math.abs(hh / dy));
  return { x: cx + f * dx, y: cy + f * dy };
}

const centre = (b) => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 });

/** The two ends of a link between two node boxes, or null when a value is not a number. */
export function linkEnds(from, to) {
  const cf = centre(from);
  const ct = centre(to);
  const start = boxExit(from, ct.x, ct.y);
  const end = boxExit(to, cf.x, cf.y);
  const all = [start.x, start.y, end.x, end.y];
  if (all.some((v) => typeof v !== 'number' || Number.isNaN(v))) return null;
  return { start, end };
}

export const ZOOM_STEP = 1.1;
export const MIN_SCALE = 0.1;
export const MAX_SCALE = 5;

/** The view after one wheel step at a pointer position (screen pixels). */
export function zoomAt(view, pointer, deltaY) {
  const p = { x: (pointer.x - view.x) / view.scale, y: (pointer.y - view.y) / view.scale };
  const raw = deltaY > 0 ? view.scale / ZOOM_STEP : view.scale * ZOOM_STEP;
  const scale = Math.min(MAX_SCALE, Math.max(MIN_SCALE, raw));
  return { scale, x: pointer.x - p.x * scale, y: pointer.y - p.y * scale };
}

/** The board point under the middle of a stage of that size. */
export const viewCentre = (view, width, height) => ({
  x: (width / 2 - view.x) / view.scale,
  y: (height / 2 - view.y) / view.scale,
});

/** Overlapping or touching boxes ({x, y, width, height}). */
export const boxesTouch = (a, b) =>
  a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;

/** The box spanned by two corner points. */
export const spanBox = (a, b) => ({
  x: Math.min(a.x, b.x),
  y: Math.min(a.y, b.y),
  width: Math.abs(b.x - a.x),
  height: Math.abs(b.y - a.y),
});
