// The page's keys: what each does, by name, so the table is tested without a page.
import { zoomKey } from '../shared/zoom-keys.js';

const ZOOM_STEPS = { up: 10, down: -10, reset: 'reset' };

/** {action, arg?} for a key that the page takes, else null (the web view's). */
export function matchKey(e) {
  if (e.isComposing === true || e.keyCode === 229) return null;
  const mod = e.ctrlKey || e.metaKey;
  if (!mod) return null;
  const k = typeof e.key === 'string' ? e.key.toLowerCase() : '';
  if (!e.shiftKey && k === 'm') return { action: 'close' };
  if (!e.shiftKey && k === 't') return { action: 'theme' };
  if (!e.shiftKey && k === 'r') return { action: 'refresh' };
  const zoom = zoomKey(e);
  if (zoom) return { action: 'zoom', arg: ZOOM_STEPS[zoom] };
  // The web view's print and hard reload would leave the page or print it bare.
  if ((!e.shiftKey && k === 'p') || (e.shiftKey && k === 'r')) return { action: 'swallow' };
  return null;
}
