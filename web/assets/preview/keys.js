// The preview's keys. Matching is pure, so the table is tested without a page.
import { emit } from '../shared/host.js';
import { closePreview, toggleFullscreen } from './window-ops.js';

const sizeUp = new Set(['Equal', 'NumpadAdd']);
const sizeDown = new Set(['Minus', 'NumpadSubtract']);
const sizeReset = new Set(['Digit0', 'Numpad0']);

const fontSize = (page, step) => emit('preview-font-size', step);
const toggleTheme = () => emit('subwindow-toggle-theme');

/** {run, args?} for a key that the page takes, else null (the web view's). */
export function matchKey(e, { isMac = false } = {}) {
  if (e.isComposing === true || e.keyCode === 229) return null;
  const mod = e.ctrlKey || e.metaKey;
  const k = typeof e.key === 'string' ? e.key.toLowerCase() : '';
  const code = e.code ?? '';
  if (mod && !e.shiftKey && k === 'p') return { run: closePreview };
  if (mod && !e.shiftKey && k === 't') return { run: toggleTheme };
  if (!isMac && e.key === 'F11') return { run: toggleFullscreen };
  if (isMac && e.ctrlKey && e.metaKey && k === 'f') return { run: toggleFullscreen };
  if (mod && sizeUp.has(code)) return { run: fontSize, args: ['up'] };
  if (mod && sizeDown.has(code)) return { run: fontSize, args: ['down'] };
  if (mod && sizeReset.has(code)) return { run: fontSize, args: ['reset'] };
  return null;
}
