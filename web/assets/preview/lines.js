// The markup of a text as one span per line. Lines are taken as markup on
// purpose (authors write <b> or <hr> in a line); the result is sanitised
// before it enters the page.
export function linesMarkup(text) {
  return text
    .split('\n')
    .map((line, i) => `<span id="line-${i + 1}" class="preview-line">${line === '' ? ' ' : line}</span>`)
    .join('<br>');
}
