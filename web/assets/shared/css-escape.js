// Values put into style properties: a path or a font name may hold quotes,
// parentheses or backslashes and must still read as one CSS token.

// Escapes the text for a double-quoted CSS string.
function escapeForString(text) {
  let out = '';
  for (const ch of String(text)) {
    const code = ch.codePointAt(0);
    if (ch === '"' || ch === '\\') out += '\\' + ch;
    else if (code < 0x20 || code === 0x7f) out += `\\${code.toString(16)} `;
    else out += ch;
  }
  return out;
}

/** A double-quoted CSS string: `cssString('a"b')` gives `"a\"b"`. */
export const cssString = (text) => `"${escapeForString(text)}"`;

/** `url("…")` for any URL text, quotes and parentheses included. */
export const cssUrl = (url) => `url(${cssString(url)})`;

/** A font family name as one quoted family; an empty name gives "". */
export const cssFontFamily = (name) => (String(name ?? '').trim() === '' ? '' : cssString(String(name).trim()));
