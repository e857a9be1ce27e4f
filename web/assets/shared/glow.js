// The glow of the user's appearance settings: the text shadow built from a
// colour and a radius.
const GLOW = /rgba?\((\d+),\s*(\d+),\s*(\d+)(?:,\s*([0-9.]+))?\)/;

// Keeps 0.5 - 0.1 from printing as 0.39999999999999997.
const alpha = (a) => String(Math.max(0, Math.round(a * 1000) / 1000));

/**
 * `--custom-text-shadow` for a glow colour and radius: three fading layers for
 * an rgb()/rgba() colour; any other colour as written, in `plainLayers`
 * layers of radius r, 2r, ... (the editor uses one, the chat window two).
 */
export function glowShadow(color, radius, plainLayers = 1) {
  const r = Number(radius);
  const m = GLOW.exec(String(color ?? ''));
  if (!m) return Array.from({ length: plainLayers }, (_, i) => `0 0 ${(i + 1) * r}px ${color}`).join(', ');
  const [, R, G, B, A] = m;
  const a = A === undefined ? 1 : Number(A);
  const rgba = (x) => `rgba(${R}, ${G}, ${B}, ${alpha(x)})`;
  return [`0 0 ${r}px ${rgba(a)}`, `0 0 ${2 * r}px ${rgba(a - 0.1)}`, `0 0 ${4 * r}px ${rgba(a - 0.2)}`].join(', ');
}

export const isGlowColour = (color) => GLOW.test(String(color ?? ''));
