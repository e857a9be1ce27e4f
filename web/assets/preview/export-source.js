// What the pandoc export sends: the text with Markdown hard breaks and the
// two ruby forms pandoc cannot read turned into HTML ruby, and the metadata.

const HARD_BREAK = /(?<!\n)\n(?!\n)/g;
const BAR_RUBY = /｜([^《]+)《([^》]+)》/g;
// The character before the base is part of the match and put back, so a
// bar in front keeps the base from starting there.
const KANJI_RUBY = /([^｜|])([\u4E00-\u9FFF\uF900-\uFAFF\u3400-\u4DBF]+)《([^》\n]+?)》/gu;

export function pandocSource(text) {
  return text
    .replace(HARD_BREAK, '  \n')
    .replace(BAR_RUBY, '<ruby>$1<rt>$2</rt></ruby>')
    .replace(KANJI_RUBY, '$1<ruby>$2<rt>$3</rt></ruby>');
}

/** The HTML title: the file name without its last extension. */
export function htmlTitle(path) {
  const name = path.split(/[\\/]/).pop() || 'Untitled';
  return name.replace(/\.[^./]*$/, '');
}

export function epubMetadata({ title, author, cover }) {
  return { title: title || 'Untitled', author: author || 'Unknown', cover: cover || '' };
}

export const exportDialogOptions = (format) => {
  const fmt = format.toUpperCase();
  return { title: `Export ${fmt}`, filters: [{ name: fmt, extensions: [format] }], defaultPath: `output.${format}` };
};
