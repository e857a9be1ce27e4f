// The shown document's file and what its links and pictures point at. The
// main editor sends a tab's name (no separator) for a document without a file.

export const hasFile = (filePath) => typeof filePath === 'string' && filePath !== '' && /[\\/]/.test(filePath);

export const separatorOf = (filePath) => (filePath.includes('\\') ? '\\' : '/');

export const folderOf = (filePath) => filePath.slice(0, filePath.lastIndexOf(separatorOf(filePath)));

/** A reference as a file name: query and fragment dropped, then percent-decoded
 * (the Markdown library writes "第1章.md" as "%E7%AC%AC1%E7%AB%A0.md"). */
export function fileReference(ref) {
  const bare = ref.split(/[?#]/, 1)[0];
  try {
    return decodeURIComponent(bare);
  } catch {
    return bare;
  }
}

/** "." and ".." segments and doubled separators folded, so a file reached by
 * two spellings is one path (and one tab). */
export function normalizePath(path, sep) {
  const parts = path.split(/[\\/]/);
  const out = [];
  parts.forEach((seg, i) => {
    if (seg === '.' || (seg === '' && i > 0 && i < parts.length - 1)) return;
    if (seg === '..') {
      if (out.length > 1) out.pop();
      return;
    }
    out.push(seg);
  });
  const joined = out.join(sep);
  return joined === '' && path.startsWith(sep) ? sep : joined;
}

/** What a click on a link with this href does: {kind: "web", url}, {kind: "file", path} or {kind: "none"}. */
export function linkTarget(href, filePath) {
  if (/^https?:\/\//i.test(href)) return { kind: 'web', url: href };
  if (href.startsWith('#') || !hasFile(filePath)) return { kind: 'none' };
  const name = fileReference(href);
  if (name === '') return { kind: 'none' };
  const sep = separatorOf(filePath);
  return { kind: 'file', path: normalizePath(folderOf(filePath) + sep + name, sep) };
}

/** The path on disk of a picture source, or null when the source stays as written. */
export function imagePath(src, filePath) {
  if (!src || src.startsWith('http') || src.startsWith('data:') || !hasFile(filePath)) return null;
  const sep = separatorOf(filePath);
  const name = fileReference(src);
  if (name.startsWith('/')) {
    // A site's root: its "public" folder beside the "src" the document lies in.
    const marker = `${sep}src${sep}`;
    const at = filePath.lastIndexOf(marker);
    return at < 0 ? name : filePath.slice(0, at) + sep + 'public' + name.replaceAll('/', sep);
  }
  return folderOf(filePath) + sep + name.replace(/^\.\//, '');
}
