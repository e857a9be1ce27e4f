// The board's colours and glow: the palette read from the page's custom
// properties (light) or fixed (dark), and the glow's text-shadow value.

const LIGHT = {
  text: '#111111',
  link: '#111111',
  selection: 'rgba(203, 7, 7, 0.4)',
  nodeBg: 'transparent',
  labelBackground: '#fafae0',
  heading: '#cb0707ff',
};
const DARK = {
  text: '#cccccc',
  link: '#cccccc',
  selection: 'rgba(211, 16, 16, 0.4)',
  nodeBg: 'transparent',
  labelBackground: '#4f4f4f',
  heading: '#d31010ff',
};
const OVERRIDES = {
  text: '--editor-text-color',
  link: '--editor-text-color',
  selection: '--editor-selection-color',
  nodeBg: '--editor-bg-color',
  labelBackground: '--window-bg-color',
  heading: '--heading-color',
};

/** The six roles, read anew on each call. */
export function boardPalette(root = document.documentElement, body = document.body) {
  if (body.classList.contains('dark-mode')) return { ...DARK };
  const p = {};
  for (const [role, prop] of Object.entries(OVERRIDES)) p[role] = root.style.getPropertyValue(prop).trim() || LIGHT[role];
  return p;
}

export const DEFAULT_GLOW_COLOR = 'rgba(0, 255, 65, 0.5)';
export const DEFAULT_GLOW_RADIUS = 5;
const RGB = /^rgba?\((\d+),\s*(\d+),\s*(\d+)(?:,\s*([\d.]+))?\)$/;

/** The glow's text-shadow: three fading rings for rgb()/rgba(), else two plain ones (parsed false). */
export function glowShadow(colour, r) {
  const m = RGB.exec(colour);
  if (!m) return { parsed: false, value: `0 0 ${r}px ${colour}, 0 0 ${2 * r}px ${colour}` };
  const [, R, G, B] = m;
  const a = m[4] === undefined ? 1 : Number(m[4]);
  const fade = (d) => Math.max(0, Math.round((a - d) * 1000) / 1000);
  const ring = (px, alpha) => `0 0 ${px}px rgba(${R}, ${G}, ${B}, ${alpha})`;
  return { parsed: true, value: [ring(r, a), ring(2 * r, fade(0.1)), ring(4 * r, fade(0.2))].join(', ') };
}

/** The board font from the root's --user-font-family, quotes taken out. */
export function boardFont(root = document.documentElement) {
  let v = root.style.getPropertyValue('--user-font-family');
  if (!v && typeof getComputedStyle === 'function') v = getComputedStyle(root).getPropertyValue('--user-font-family');
  const name = String(v ?? '').replace(/["']/g, '').trim();
  return name || 'serif-ja, serif';
}
