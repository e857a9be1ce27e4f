// Bubble contents: assistant text as Markdown made safe, every other text
// as plain text with its line breaks.
import { marked } from 'marked';
import { makeSanitizer } from '../shared/sanitize.js';
import { PLACEHOLDER } from './history.js';

let sanitize = null;

/** The assistant's Markdown as a sanitised fragment. */
export function markdownFragment(text) {
  sanitize ??= makeSanitizer(window);
  return sanitize(marked.parse(String(text)));
}

/** Text nodes with a <br> for each line feed. */
export function textFragment(text) {
  const frag = document.createDocumentFragment();
  String(text).split('\n').forEach((line, i) => {
    if (i > 0) frag.append(document.createElement('br'));
    frag.append(document.createTextNode(line));
  });
  return frag;
}

/** Fills a bubble for an entry: the placeholder as it is, assistant text as Markdown, any other role as text. */
export function fillBubble(bubble, role, content) {
  const markdown = role === 'assistant' && content !== PLACEHOLDER;
  // Markup's own line feeds between blocks are not the text's.
  bubble.classList.toggle('markdown', markdown);
  bubble.replaceChildren(markdown ? markdownFragment(content) : textFragment(content));
}
