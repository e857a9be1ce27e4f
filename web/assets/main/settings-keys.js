// The main page's settings keys: what is read at start with its fallback,
// and what is written, in order.

// [key, field, fallback]; a fallback of undefined keeps the field's value.
export const READ_KEYS = [
  ['isDarkMode', 'isDarkMode', undefined],
  ['isZenMode', 'isZenMode', false],
  ['currentFontIndex', 'currentFontIndex', undefined],
  ['currentFontSize', 'currentFontSize', undefined],
  ['isTypeSoundEnabled', 'isTypeSoundEnabled', false],
  ['isSpotlightMode', 'isSpotlightMode', false],
  ['showAiThinkingOverlay', 'showAiThinkingOverlay', true],
  ['editorMaxWidth', 'editorMaxWidth', '80'],
  ['editorPaddingX', 'editorPaddingX', 10],
  ['editorLineHeight', 'editorLineHeight', 1.6],
  ['editorLineBreak', 'editorLineBreak', 'strict'],
  ['editorWordBreak', 'editorWordBreak', 'break-all'],
  ['userFontFamily', 'userFontFamily', 'default'],
  ['codeFontFamily', 'codeFontFamily', 'default'],
  ['codeFontSize', 'codeFontSize', 10],
  ['codeLineWrap', 'codeLineWrap', false],
  ['codeLanguage', 'currentCodeLanguage', 'html'],
  ['mdHardBreaks', 'mdHardBreaks', false],
  ['editorAlign', 'editorAlign', 'center'],
  ['customTextColor', 'customTextColor', '#1e1e1e'],
  ['customUiTextColor', 'customUiTextColor', '#1e1e1e'],
  ['customEditorBg', 'customEditorBg', 'rgba(255, 255, 255, 0)'],
  ['customWindowBg', 'customWindowBg', '#ffffff'],
  ['customSelectionColor', 'customSelectionColor', 'rgba(100, 150, 250, 0.3)'],
  ['customScrollbarColor', 'customScrollbarColor', 'rgba(0, 0, 0, 0.2)'],
  ['customHeadingColor', 'customHeadingColor', '#0550AE'],
  ['enableGlow', 'enableGlow', false],
  ['glowColor', 'glowColor', 'rgba(0, 50, 255, 0.5)'],
  ['glowRadius', 'glowRadius', 5],
  ['editorBlur', 'editorBlur', 0],
  ['useUiBg', 'useUiBg', false],
  ['userBackgroundImagePath', 'userBackgroundImagePath', ''],
  ['userBgmPath', 'userBgmPath', ''],
];

export const WRITE_KEYS = [
  'isDarkMode', 'isZenMode', 'currentFontIndex', 'currentFontSize', 'isTypeSoundEnabled', 'isSpotlightMode',
  'editorMaxWidth', 'editorPaddingX', 'editorLineHeight', 'editorLineBreak', 'editorWordBreak', 'editorAlign',
  'editorBlur', 'customTextColor', 'customUiTextColor', 'customEditorBg', 'customWindowBg', 'customSelectionColor',
  'customScrollbarColor', 'customHeadingColor', 'enableGlow', 'glowColor', 'glowRadius', 'mdHardBreaks',
];

/** Reads the keys through `get` (resolving undefined when absent) into `target`. */
export async function readSettings(get, target) {
  const loaded = {};
  for (const [key, field, fallback] of READ_KEYS) {
    const value = await get(key);
    const v = value === undefined || value === null ? (fallback === undefined ? target[field] : fallback) : value;
    target[field] = v;
    loaded[key] = v;
  }
  const session = await get('sessionFilePaths');
  return { loaded, session: Array.isArray(session) ? session.filter((p) => typeof p === 'string') : [] };
}

/** The [key, value] pairs a settings save writes, in order. */
export function settingsWrites(source, sessionPaths) {
  const out = WRITE_KEYS.map((k) => [k, source[k]]);
  if (source.userBackgroundImagePath) out.push(['userBackgroundImagePath', source.userBackgroundImagePath]);
  if (source.userBgmPath) out.push(['userBgmPath', source.userBgmPath]);
  out.push(['sessionFilePaths', sessionPaths]);
  return out;
}
