// The editor's font choice as the preview's font list. The generic families
// resolve to Latin faces first here, and the fallback picked for kana and
// kanji then lacks the vertical forms of punctuation; so each generic one
// leads with Japanese faces of its kind.
const JAPANESE = {
  serif: "'Hiragino Mincho ProN', 'Yu Mincho', YuMincho, 'Noto Serif CJK JP', serif",
  'sans-serif': "'Hiragino Sans', 'Yu Gothic', YuGothic, 'Noto Sans CJK JP', sans-serif",
  monospace: "'Noto Sans Mono CJK JP', monospace",
};

export const previewFontList = (family) => JAPANESE[family] ?? `${family}, ${JAPANESE.serif}`;
