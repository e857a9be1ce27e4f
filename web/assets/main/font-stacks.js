// Font stacks cut to the families this machine has. The engine looks a named
// family up once for each size and weight the page shows, and a family that
// is not installed costs it a walk of every alias the font configuration
// appends to it (some 2 ms each here): the Windows and macOS names in these
// stacks made some 70 such lookups while the main window started. The
// installed families keep their order, so the fonts shown do not change.

/** The page's own stacks, by the custom property its rules read. */
export const PAGE_STACKS = {
  '--ui-font-stack': "'Hiragino Sans', 'BIZ UDPGothic', 'Yu Gothic', 'Meiryo', system-ui, sans-serif",
  '--serif-font-stack': "'Hiragino Mincho ProN', 'Yu Mincho', YuMincho, serif",
  '--sans-font-stack': "'Tsukushi A Round Gothic', 'Hiragino Sans', Meiryo, 'Yu Gothic', sans-serif",
  '--mono-font-stack': "Menlo, Monaco, Consolas, 'BIZ UDGothic', monospace",
};

// Keywords that name no family when unquoted.
const GENERIC = new Set([
  'serif', 'sans-serif', 'monospace', 'cursive', 'fantasy', 'system-ui', 'ui-serif', 'ui-sans-serif',
  'ui-monospace', 'ui-rounded', 'emoji', 'math', 'fangsong', 'inherit', 'initial', 'unset', 'revert',
]);

/** The entries of a CSS font-family list: `{ name, text, generic }`, `text` as written. */
export function familiesOf(stack) {
  const out = [];
  let i = 0;
  const s = String(stack);
  while (i < s.length) {
    let j = i;
    let quote = null;
    for (; j < s.length; j++) {
      const c = s[j];
      if (quote) {
        if (c === '\\') j++;
        else if (c === quote) quote = null;
      } else if (c === '"' || c === "'") quote = c;
      else if (c === ',') break;
    }
    const text = s.slice(i, j).trim();
    i = j + 1;
    if (!text) continue;
    const quoted = /^(["'])(.*)\1$/s.exec(text);
    if (quoted) out.push({ name: quoted[2].replace(/\\(.)/gs, '$1'), text, generic: false });
    else {
      const name = text.split(/\s+/).join(' ');
      out.push({ name, text, generic: GENERIC.has(name.toLowerCase()) });
    }
  }
  return out;
}

/** Every family the stacks name (generic keywords left out), each once. */
export const namedFamilies = (stacks) => [
  ...new Set(stacks.flatMap((s) => familiesOf(s).filter((f) => !f.generic).map((f) => f.name))),
];

/**
 * The stack without the named families that `present` lacks. A stack that
 * would be left with nothing stays whole.
 */
export function trimStack(stack, present) {
  const entries = familiesOf(stack);
  const kept = entries.filter((f) => f.generic || present.has(f.name));
  return kept.length === 0 || kept.length === entries.length ? stack : kept.map((f) => f.text).join(', ');
}
