// The payloads sent to the preview, Markdown and export windows.

export const PREVIEW_LIMIT = 50000;
export const PREVIEW_CUT_NOTE = '\n\n(……以降は省略されました)';
export const MARKDOWN_CUT_NOTE = '\n\n(……テキストが長すぎるため、プレビューは省略されました)';

export const isLong = (text) => text.length > PREVIEW_LIMIT;

export function previewFontFamily(userFontFamily, currentFontIndex) {
  if (userFontFamily && userFontFamily !== 'default') return `"${userFontFamily}"`;
  return ['serif', 'sans-serif', 'monospace'][currentFontIndex] ?? 'sans-serif';
}

export function previewPayload(text, { limit = false, cursorLine = 1, isDarkMode, userFontFamily, currentFontIndex, currentFontSize, editorLineHeight }) {
  const cut = limit && isLong(text);
  return {
    text: cut ? text.slice(0, PREVIEW_LIMIT) + PREVIEW_CUT_NOTE : text,
    isDarkMode: !!isDarkMode,
    cursorLine: cut ? 1 : cursorLine,
    fontFamily: previewFontFamily(userFontFamily, currentFontIndex),
    fontSize: `${currentFontSize}pt`,
    lineHeight: String(editorLineHeight),
  };
}

export function markdownPayload(text, { limit = false, isDarkMode, activeTabPath, mdHardBreaks }) {
  const cut = limit && isLong(text);
  return {
    text: cut ? text.slice(0, PREVIEW_LIMIT) + MARKDOWN_CUT_NOTE : text,
    isDarkMode: !!isDarkMode,
    filePath: activeTabPath ?? 'Untitled',
    mdHardBreaks: !!mdHardBreaks,
  };
}

export const longTextQuestion = (n) =>
  `テキストが非常に長いため（${n}文字）、プレビューの生成に時間がかかる可能性があります。\n\n先頭の ${PREVIEW_LIMIT} 文字だけをプレビューしますか？\n（「キャンセル」を押すと処理を中止します）`;
