// The emulator's options from the two font settings; no DOM.

export const DEFAULT_FONT_SIZE = 10;
const FALLBACK_FAMILIES = '"PlemolJP", "Consolas", monospace';

/** Points to the emulator's pixels: round(size × 1.35), halves up; 0 or missing means 10. */
export const fontSizePx = (points) => {
  const n = Number(points);
  return Math.round((Number.isFinite(n) && n !== 0 ? n : DEFAULT_FONT_SIZE) * 1.35);
};

/** The chosen family in double quotes before the fallbacks; "default" or none gives the fallbacks alone. */
export const fontFamilyList = (family) =>
  typeof family === 'string' && family !== '' && family !== 'default' ? `"${family}", ${FALLBACK_FAMILIES}` : FALLBACK_FAMILIES;

export const THEME = Object.freeze({
  background: 'transparent',
  foreground: '#e0e0e0',
  cursor: '#00FF41',
  selectionBackground: 'rgba(0, 255, 65, 0.3)',
  black: '#000000',
  red: '#ff5555',
  green: '#50fa7b',
  yellow: '#f1fa8c',
  blue: '#bd93f9',
  magenta: '#ff79c6',
  cyan: '#8be9fd',
  white: '#bfbfbf',
  brightBlack: '#4d4d4d',
  brightRed: '#ff6e67',
  brightGreen: '#5af78e',
  brightYellow: '#f4f99d',
  brightBlue: '#caa9fa',
  brightMagenta: '#ff92d0',
  brightCyan: '#9aedfe',
  brightWhite: '#e6e6e6',
});

export const emulatorOptions = ({ fontFamily, fontSize }) => ({
  fontFamily: fontFamilyList(fontFamily),
  fontSize: fontSizePx(fontSize),
  allowTransparency: true,
  cursorBlink: true,
  cursorStyle: 'block',
  theme: { ...THEME },
});

/** What a `settings-changed` payload changes in the running terminal: only a
 * non-zero `codeFontSize` and a non-empty `codeFontFamily` count. */
export function fontChanges(payload) {
  const out = [];
  if (!payload || typeof payload !== 'object') return out;
  const size = Number(payload.codeFontSize);
  if (payload.codeFontSize != null && Number.isFinite(size) && size !== 0) out.push({ fontSize: fontSizePx(size) });
  if (typeof payload.codeFontFamily === 'string' && payload.codeFontFamily !== '')
    out.push({ fontFamily: fontFamilyList(payload.codeFontFamily) });
  return out;
}

/** The start folder: the one-shot folder when it holds text, else the default
 * folder, else none; `clearOneShot` says whether the one-shot key is used up. */
export function startFolder(oneShot, defaultFolder) {
  if (typeof oneShot === 'string' && oneShot !== '') return { cwd: oneShot, clearOneShot: true };
  if (typeof defaultFolder === 'string' && defaultFolder !== '') return { cwd: defaultFolder, clearOneShot: false };
  return { cwd: null, clearOneShot: false };
}
