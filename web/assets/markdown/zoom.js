// The content's zoom in percent: 50 to 300, 100 at start and on reset.
export const ZOOM_MIN = 50;
export const ZOOM_MAX = 300;

/** step: a signed number of percent points, or "reset". */
export function nextZoom(current, step) {
  if (step === 'reset') return 100;
  return Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, current + step));
}

/** Ctrl with the wheel: toward the reader zooms out. */
export const wheelZoomStep = (deltaY) => (deltaY > 0 ? -5 : 5);
