// The Markdown library, fitted to the web view's engine. Two costs there
// grow with the square of a long novel's length:
// - the underlined-heading rule, tried at every block, reads the whole
//   block each time; a block without an underline line before its first
//   blank line can never match it, so the rule is then skipped;
// - the block lexer works on what is left of the text after each block, and
//   the engine pays for every such remainder; so a text is lexed in pieces
//   cut where a new block must start anyway (a blank line, then a "#"
//   heading), unless it holds a construct that may run across blank lines
//   (code fences, raw HTML blocks), which is then lexed whole.
// The pieces share one lexer, so link definitions reach every piece, and the
// result is the library's own; the node:test suite compares the two.
import { Marked } from 'marked';

const BLANK_LINE = /\n[ \t]*\n/;
const UNDERLINE = /\n {0,3}(?:=+|-+)[ \t]*(?:\n|$)/;

/** False when `src` cannot begin with an underlined heading. */
export function setextPossible(src) {
  const end = src.search(BLANK_LINE);
  return UNDERLINE.test(end < 0 ? src : src.slice(0, end));
}

// Fences and the raw HTML blocks that end only at their own closing mark.
const SPANS_BLANK_LINES = /^ {0,3}(?:`{3,}|~{3,})|<(?:script|pre|style|textarea|!|\?)/im;
const HEADING_AFTER_BLANK = /\n\n(?=#{1,6}(?:[ \t]|\n|$))/;

/** The text in pieces that the lexer may take one after another. */
export function lexPieces(text) {
  if (SPANS_BLANK_LINES.test(text)) return [text];
  const parts = text.split(HEADING_AFTER_BLANK);
  return parts.map((p, i) => (i < parts.length - 1 ? `${p}\n\n` : p));
}

const md = new Marked({
  tokenizer: {
    // false: the library's own rule decides; undefined: no heading here.
    lheading: (src) => (setextPossible(src) ? false : undefined),
  },
});

export function markdownToHtml(text, { gfm = true, breaks = false } = {}) {
  const options = { ...md.defaults, gfm, breaks, async: false };
  const lexer = new md.Lexer(options);
  // What the lexer's own lex() does, with the block pass run per piece.
  for (const piece of lexPieces(text.replace(/\r\n|\r/g, '\n'))) lexer.blockTokens(piece, lexer.tokens);
  for (const next of lexer.inlineQueue) {
    lexer.state.inRawBlock = false;
    lexer.inlineTokens(next.src, next.tokens);
  }
  lexer.inlineQueue = [];
  return md.parser(lexer.tokens, options);
}
