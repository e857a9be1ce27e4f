// Path and tab-name rules of the editor, free of the DOM and of the host.

/** The text after the last "/" or "\". */
export const baseName = (path) => {
  const s = String(path ?? '');
  const i = Math.max(s.lastIndexOf('/'), s.lastIndexOf('\\'));
  return s.slice(i + 1);
};

/** The folder part: before the last "\" when the path holds one, else before the last "/"; "" without either. */
export const folderOf = (path) => {
  const s = String(path ?? '');
  const sep = s.includes('\\') ? '\\' : '/';
  const i = s.lastIndexOf(sep);
  return i < 0 ? '' : s.slice(0, i);
};

/** True for names that have no file of their own. `contentNames` holds names of tabs made with content. */
export const isVirtualPath = (path, contentNames = new Set()) => {
  if (path === null || path === undefined || path === '') return true;
  const s = String(path);
  if ((s.startsWith('Untitled') || s.startsWith('From IP')) && !s.includes('/') && !s.includes('\\')) return true;
  return contentNames.has(s);
};

/** `base` when free, else "base (n)" with the first free n from 2. */
export const uniqueTabName = (base, taken) => {
  const has = typeof taken === 'function' ? taken : (p) => taken.includes(p);
  if (!has(base)) return base;
  for (let n = 2; ; n++) {
    const name = `${base} (${n})`;
    if (!has(name)) return name;
  }
};

/** The file name Save As suggests for a tab. */
export const suggestedSaveName = (tabPath) => {
  const name = baseName(tabPath) || 'Untitled';
  return name.includes('.') ? name : `${name}.txt`;
};

/** The recent-file list after a path was opened or saved under a new name. */
export const pushRecent = (list, path, max = 10) => [path, ...list.filter((p) => p !== path)].slice(0, max);

/** Index of the tab a cycle lands on, or -1 when nothing happens. */
export const cycleIndex = (active, count, direction) => {
  if (count <= 1 || active < 0) return -1;
  return direction === 'prev' ? (active - 1 + count) % count : (active + 1) % count;
};

/** The message box for a document that could not be read. */
export const openErrorMessage = (path, error) => {
  const text = String(error);
  if (text.includes('No such file') || text.includes('os error 2'))
    return { title: 'ファイルが見つかりません', message: `リンク先のファイルが存在しません。\nパス: ${path}` };
  return {
    title: '読み込みエラー',
    message: `ファイルを読み込めませんでした。\n対応していないエンコード（UTF-8, Shift-JIS以外）の可能性があります。\n\n詳細: ${text}`,
  };
};

// Which language code mode picks for a path, or null (the language stays).
const extLanguages = {
  rs: 'rust',
  py: 'python',
  ts: 'typescript', js: 'typescript', json: 'typescript',
  md: 'markdown', txt: 'markdown',
  html: 'html', htm: 'html', astro: 'html',
  css: 'css',
};
export const detectLanguageFromExtension = (path) => {
  const s = String(path ?? '');
  const ext = s.slice(s.lastIndexOf('.') + 1).toLowerCase();
  return Object.hasOwn(extLanguages, ext) ? extLanguages[ext] : null;
};
