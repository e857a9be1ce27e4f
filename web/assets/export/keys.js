// The window's keys. Ctrl and Cmd alike; Shift is not tested for P and E.
/** 'print', 'close', 'swallow' (no reload), or null (the web view's own). */
export function matchKey(e) {
  if (e.isComposing === true || e.keyCode === 229) return null;
  if (!(e.ctrlKey || e.metaKey)) return null;
  const k = typeof e.key === 'string' ? e.key.toLowerCase() : '';
  if (k === 'p') return 'print';
  if (k === 'e') return 'close';
  if (k === 'r') return 'swallow';
  return null;
}
