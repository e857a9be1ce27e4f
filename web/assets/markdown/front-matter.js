// Front matter: a block between "---" lines at the top of a document, which
// the two modes recognise by different rules.

/** Markdown: the first block that ends in a line that is exactly "---". */
export const stripMarkdownFrontMatter = (text) => text.replace(/^---\n[\s\S]*?\n---\n/, '');

/** HTML: everything up to the next "---" wherever it stands, the rest trimmed;
 * without a closing "---" the text stays as it is. */
export function stripHtmlFrontMatter(text) {
  if (!text.startsWith('---')) return text;
  const end = text.indexOf('---', 3);
  return end < 0 ? text : text.slice(end + 3).trim();
}
