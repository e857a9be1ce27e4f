// The sheet: the kept text as markup (a br per line feed), sanitised, with
// ruby, in the font, size and line height of the title-bar controls.
import { applyRubyMarkup } from '../shared/ruby.js';

const FONT_FAMILIES = { serif: '"Yu Mincho", serif', 'sans-serif': '"Hiragino Sans", sans-serif' };

/** The paper's font family for a value of the font selector. */
export const fontFamilyFor = (value) => FONT_FAMILIES[value] ?? 'monospace';

/** Lines are taken as markup on purpose (authors write <b> or <hr>); the
 * sanitiser decides what of it stays. */
export const paperMarkup = (text) => text.replace(/\n/g, '<br>');

export function fillPaper(content, text, sanitize) {
  content.replaceChildren(sanitize(paperMarkup(text)));
  applyRubyMarkup(content);
}

/** The controls' values as the paper's inline style, all three each time;
 * the fields' ranges bound only their spinners. */
export function applyPaperStyle(content, { font, size, lineHeight }) {
  content.style.fontFamily = fontFamilyFor(font);
  content.style.fontSize = `${size}px`;
  content.style.lineHeight = lineHeight;
}
