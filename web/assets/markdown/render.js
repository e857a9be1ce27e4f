// From the document's text to the markup the content element shows. The
// engine's pieces (Markdown library, HTML parser, local-file URLs, sanitiser)
// come in as arguments, so node:test runs the same path with jsdom.
import { stripHtmlFrontMatter, stripMarkdownFrontMatter } from './front-matter.js';
import { hasFile, imagePath } from './doc-path.js';

const BASE_URL_SOURCE = /src=\{`?\$\{import\.meta\.env\.BASE_URL\}(.*?)`?\}/g;

const attributeValue = (s) => s.replaceAll('&', '&amp;').replaceAll('"', '&quot;');

/** A site template's `src={`${import.meta.env.BASE_URL}logo.png`}` as a plain src="logo.png". */
export function rewriteBaseUrlSources(markup) {
  if (!markup.includes('import.meta.env.BASE_URL')) return markup;
  return markup.replace(BASE_URL_SOURCE, (_, path) => `src="${attributeValue(path)}"`);
}

/** Points every picture with a relative or root source at its file on disk. */
export function resolveImages(doc, filePath, toUrl) {
  for (const img of doc.querySelectorAll('img')) {
    const path = imagePath(img.getAttribute('src') ?? '', filePath);
    if (path === null) continue;
    try {
      img.setAttribute('src', toUrl(path));
    } catch (e) {
      console.error('Image path conversion failed:', e);
    }
  }
}

/** The markup of `text` before sanitising.
 * deps: markdown(text, {gfm, breaks}) → markup; parse(markup) → Document; toUrl(path) → URL. */
export function buildMarkup(text, { previewMode, filePath, mdHardBreaks }, { markdown, parse, toUrl }) {
  const html = previewMode === 'html';
  let markup = html ? stripHtmlFrontMatter(text) : markdown(stripMarkdownFrontMatter(text), { gfm: true, breaks: !!mdHardBreaks });
  markup = rewriteBaseUrlSources(markup);
  const withFile = hasFile(filePath);
  if (!html && !(withFile && markup.includes('<img'))) return markup;
  const doc = parse(markup);
  if (withFile) resolveImages(doc, filePath, toUrl);
  if (!html) return doc.body.innerHTML;
  // Of the head only the style elements stay: titles, links and scripts drop.
  const styles = [...doc.head.querySelectorAll('style')].map((s) => s.outerHTML).join('');
  return styles + doc.body.innerHTML;
}
