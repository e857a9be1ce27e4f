// Ctrl (or Cmd) with plus, minus or zero, by key code so the keyboard layout
// and the number pad do not matter: "up", "down", "reset" or null.
const up = new Set(['Equal', 'NumpadAdd']);
const down = new Set(['Minus', 'NumpadSubtract']);
const reset = new Set(['Digit0', 'Numpad0']);

export function zoomKey(e) {
  if (!(e.ctrlKey || e.metaKey)) return null;
  const code = e.code ?? '';
  if (up.has(code)) return 'up';
  if (down.has(code)) return 'down';
  if (reset.has(code)) return 'reset';
  return null;
}
