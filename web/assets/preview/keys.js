// The preview's keys. Matching is pure, so the table is tested without a page.
import { emit } from '../shared/host.js';
import { zoomKey } from '../shared/zoom-keys.js';
import { closePreview, toggleFullscreen } from './window-ops.js';

const fontSize = (page, step) => emit('preview-font-size', step);
const toggleTheme = () => emit('subwindow-toggle-theme');

/** {run, args?} for a key that the page takes, else null (the web view's). */
export function matchKey(e, { isMac = false } = {}) {
  if (e.isComposing === true || e.keyCode === 229) return null;
  const mod = e.ctrlKey || e.metaKey;
  const k = typeof e.key === 'string' ? e.key.toLowerCase() : '';
  if (mod && !e.shiftKey && k === 'p') return { run: closePreview };
  if (mod && !e.shiftKey && k === 't') return { run: toggleTheme };
  if (!isMac && e.key === 'F11') return { run: toggleFullscreen };
  if (isMac && e.ctrlKey && e.metaKey && k === 'f') return { run: toggleFullscreen };
  const size = zoomKey(e);
  return size ? { run: fontSize, args: [size] } : null;
}
