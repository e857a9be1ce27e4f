// The opacity a CSS colour text gives: 1 for an opaque colour and for one it
// cannot read (a named colour, a variable). No DOM: node tests use it.

const channel = (text) => {
  const t = text.trim();
  if (t.endsWith('%')) return Number.parseFloat(t) / 100;
  return Number.parseFloat(t);
};

/** The alpha of `text` as a number from 0 to 1. */
export function colourAlpha(text) {
  const t = String(text ?? '').trim().toLowerCase();
  if (t === 'transparent') return 0;
  const hex = /^#([0-9a-f]{3,8})$/.exec(t);
  if (hex) {
    const h = hex[1];
    if (h.length === 4) return Number.parseInt(h[3] + h[3], 16) / 255;
    if (h.length === 8) return Number.parseInt(h.slice(6), 16) / 255;
    return 1;
  }
  const fn = /^(?:rgba?|hsla?|hwb|lab|lch|oklab|oklch)\((.*)\)$/.exec(t);
  if (!fn) return 1;
  const body = fn[1];
  // "r g b / a" or "r, g, b, a"
  const slash = body.split('/');
  let alpha;
  if (slash.length === 2) alpha = slash[1];
  else {
    const parts = body.split(',');
    if (parts.length === 4) alpha = parts[3];
  }
  if (alpha === undefined) return 1;
  const a = channel(alpha);
  return Number.isFinite(a) ? Math.min(1, Math.max(0, a)) : 1;
}
