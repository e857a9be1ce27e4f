// The appearance values computed from settings keys. No DOM here, so the
// rules can be checked outside a page.
import { COLOUR_PROPERTIES, SETTINGS, defaultsFor } from '../shared/settings-schema.js';

/** `--editor-max-width` from `editorMaxWidth` (text or number); 0 or junk fills the area. */
export function editorWidth(value) {
  let n;
  if (typeof value === 'number') n = Number.isFinite(value) ? Math.trunc(value) : NaN;
  else n = parseInt(String(value ?? ''), 10);
  // Junk is kept as "0", which means the same: the column fills the area.
  if (!Number.isFinite(n) || n === 0) return { css: '100%', stored: '0' };
  return { css: `calc(${n}ch + 20px)`, stored: String(n) };
}

/** The two margins of the editor column for `editorAlign`. */
export function alignMargins(value) {
  if (value === 'left') return { left: '30px', right: 'auto' };
  if (value === 'right') return { left: 'auto', right: '30px' };
  return { left: 'auto', right: 'auto' };
}

/** `--editor-blur`: "{n}px" above 0, else "none". */
export const blurValue = (n) => (Number(n) > 0 ? `${Number(n)}px` : 'none');

export { glowShadow } from '../shared/glow.js';

export { COLOUR_PROPERTIES };

// The two keys of the appearance group that the ambience module takes.
const AMBIENCE_KEYS = new Set(['isTypeSoundEnabled', 'userBgmPath']);

/** Page defaults of the main editor for the appearance keys. */
export const APPEARANCE_DEFAULTS = Object.fromEntries(
  Object.entries(defaultsFor('editor')).filter(([k]) => SETTINGS[k].group === 'appearance' && !AMBIENCE_KEYS.has(k)),
);

export const FONT_LIST = [
  '"Yu Mincho", "Hiragino Mincho ProN", serif',
  '"Tsukushi A Round Gothic","Hiragino Sans","Meiryo","Yu Gothic",sans-serif',
  '"BIZ UDゴシック", "Osaka-Mono", monospace',
];
export const FONT_CLASS_NAMES = ['font-serif', 'font-sans-serif', 'font-monospace'];

/** True when `userFontFamily` names a font of its own. */
export const hasUserFont = (family) => typeof family === 'string' && family !== '' && family !== 'default';

/** Font sizes the editor accepts. */
export const fontSizeAllowed = (n) => Number.isInteger(n) && n >= 8 && n <= 72;

/**
 * The ranges the spotlight dims. `line(i)` gives line i (0-based) as
 * `{ text, from }`; only the lines between the section's heading and the next
 * heading of its level or higher are read, so a keystroke stays cheap in a
 * long novel.
 */
export function spotlightRanges(lineCount, line, cursorLine, docLength) {
  if (docLength === 0) return [];
  const level = (text) => {
    const m = /^(#+)\s/.exec(text);
    return m ? m[1].length : 0;
  };
  let head = -1;
  let L = 0;
  for (let i = cursorLine; i >= 0; i--) {
    L = level(line(i).text);
    if (L) {
      head = i;
      break;
    }
  }
  if (head < 0) return [];
  let endFrom = -1;
  for (let i = head + 1; i < lineCount; i++) {
    const next = line(i);
    const l = level(next.text);
    if (l && l <= L) {
      endFrom = next.from;
      break;
    }
  }
  const out = [];
  const s = line(head).from;
  if (s > 0 && s - 1 > 0) out.push([0, s - 1]);
  if (endFrom >= 0 && endFrom < docLength) out.push([endFrom, docLength]);
  return out;
}
