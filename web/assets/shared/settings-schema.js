// Every key of the settings record (".settings.dat"): its type, its group and
// its defaults. Pages read keys with their own fallbacks, and some differ
// from what the settings form shows for an unset key, so each default is
// named by who uses it:
//   form    what the settings window shows for an unset key
//   editor  the main editor's fallback (also its value before the read)
//   theme   what a colour theme stores for a member it lacks
// A key without a default for a reader is not read by it with a fallback.
//
// `owner: 'editor'` marks keys only the main window changes (its modes and
// font keys); the settings form never sends them. `property` is the CSS
// custom property a colour key sets. `save` is how the main editor writes
// the key back: 'always', or 'if-set' (only a non-empty value).

const row = (type, group, defaults = {}, extra = {}) => ({ type, group, ...defaults, ...extra });

const TEXT_COLOUR = '#1e1e1e';

export const SETTINGS = {
  // Appearance
  isDarkMode: row('boolean', 'appearance', { editor: false }, { owner: 'editor', save: 'always' }),
  isZenMode: row('boolean', 'appearance', { editor: false }, { owner: 'editor', save: 'always' }),
  currentFontIndex: row('integer', 'appearance', { editor: 1 }, { owner: 'editor', save: 'always' }),
  currentFontSize: row('integer', 'appearance', { editor: 15 }, { owner: 'editor', save: 'always' }),
  isTypeSoundEnabled: row('boolean', 'appearance', { editor: false }, { owner: 'editor', save: 'always' }),
  isSpotlightMode: row('boolean', 'appearance', { editor: false }, { owner: 'editor', save: 'always' }),
  editorMaxWidth: row('string', 'appearance', { form: '80', editor: '80' }, { save: 'always' }),
  editorPaddingX: row('integer', 'appearance', { form: 10, editor: 10 }, { save: 'always' }),
  editorLineHeight: row('number', 'appearance', { form: 1.6, editor: 1.6 }, { save: 'always' }),
  editorLineBreak: row('string', 'appearance', { form: 'strict', editor: 'strict' }, { save: 'always' }),
  editorWordBreak: row('string', 'appearance', { form: 'break-all', editor: 'break-all' }, { save: 'always' }),
  editorAlign: row('string', 'appearance', { form: 'center', editor: 'center' }, { save: 'always' }),
  editorBlur: row('integer', 'appearance', { form: 0, editor: 0 }, { save: 'always' }),
  userFontFamily: row('string', 'appearance', { form: 'default', editor: 'default' }),
  customTextColor: row('colour', 'appearance', { form: TEXT_COLOUR, editor: TEXT_COLOUR, theme: TEXT_COLOUR }, { property: '--editor-text-color', save: 'always' }),
  customUiTextColor: row('colour', 'appearance', { form: TEXT_COLOUR, editor: TEXT_COLOUR, theme: TEXT_COLOUR }, { property: '--ui-text-color', save: 'always' }),
  customEditorBg: row('colour', 'appearance', { form: 'rgba(255, 255, 255, 0)', editor: 'rgba(255, 255, 255, 0)', theme: 'rgba(0,0,0,0)' }, { property: '--editor-bg-color', save: 'always' }),
  customWindowBg: row('colour', 'appearance', { form: '#eeeeee', editor: '#ffffff', theme: '#eeeeee' }, { property: '--window-bg-color', save: 'always' }),
  customSelectionColor: row('colour', 'appearance', { form: 'rgba(100, 150, 250, 0.3)', editor: 'rgba(100, 150, 250, 0.3)', theme: 'rgba(100,150,250,0.3)' }, { property: '--selection-color', save: 'always' }),
  customScrollbarColor: row('colour', 'appearance', { form: 'rgba(0, 0, 0, 0.2)', editor: 'rgba(0, 0, 0, 0.2)', theme: 'rgba(0,0,0,0.2)' }, { property: '--scrollbar-color', save: 'always' }),
  customHeadingColor: row('colour', 'appearance', { form: '#0550AE', editor: '#0550AE', theme: '#005cc5' }, { property: '--heading-color', save: 'always' }),
  enableGlow: row('boolean', 'appearance', { form: false, editor: false, theme: false }, { save: 'always' }),
  glowColor: row('colour', 'appearance', { form: 'rgba(0, 50, 255, 0.5)', editor: 'rgba(0, 50, 255, 0.5)', theme: 'rgba(0, 255, 65, 0.5)' }, { save: 'always' }),
  glowRadius: row('integer', 'appearance', { form: 5, editor: 5, theme: 5 }, { save: 'always' }),
  useUiBg: row('boolean', 'appearance', { form: false, editor: false }),
  // '' is the picture shipped with the program, 'nothing' none at all.
  userBackgroundImagePath: row('path', 'appearance', { editor: '', theme: 'nothing' }, { save: 'if-set' }),
  userBgmPath: row('path', 'appearance', { editor: '' }, { save: 'if-set' }),

  // Code mode and terminal
  codeLanguage: row('string', 'code', { form: 'html', editor: 'html' }),
  codeFontFamily: row('string', 'code', { form: 'default', editor: 'default' }),
  codeFontSize: row('integer', 'code', { form: 10, editor: 10 }),
  codeLineWrap: row('boolean', 'code', { form: false, editor: false }),
  mdHardBreaks: row('boolean', 'code', { form: false, editor: false }, { save: 'always' }),
  shellPath: row('path', 'code', { form: '' }),
  terminalDefaultCwd: row('path', 'code', { form: '' }),
  terminalTempCwd: row('path', 'code'),

  // AI
  mainAiApi: row('string', 'ai'),
  ipAiApi: row('string', 'ai'),
  selectedApiType: row('string', 'ai'),
  geminiApiKey: row('secret', 'ai', { form: '' }),
  geminiModel: row('string', 'ai', { form: 'gemini-2.5-flash' }),
  groqApiKey: row('secret', 'ai', { form: '' }),
  groqModel: row('string', 'ai', { form: 'llama-3.3-70b-versatile' }),
  localLlmUrl: row('string', 'ai', { form: 'http://127.0.0.1:1234/v1/chat/completions' }),
  localLlmModel: row('string', 'ai', { form: 'local-model' }),
  aiMaxTokens: row('integer', 'ai', { form: 2000 }),
  faMaxTokens: row('integer', 'ai', { form: 30 }),
  aiContextLimit: row('integer', 'ai', { form: 2000 }),
  showAiThinkingOverlay: row('boolean', 'ai', { form: true, editor: true }),
  aiSystemPrompt: row('string', 'ai', { form: '' }),
  aiChatUserName: row('string', 'ai', { form: 'User' }),
  aiChatAiName: row('string', 'ai', { form: 'AI' }),
  aiChatUserIconPath: row('path', 'ai'),
  aiChatAiIconPath: row('path', 'ai'),

  // Tools and session
  pandocPath: row('path', 'tool', { form: '' }),
  sillyTavernPath: row('path', 'tool', { form: '' }),
  sessionFilePaths: row('list', 'tool', { editor: [] }),
  aiSummaryLength: row('integer', 'tool'),
  lastAiChatSessionPath: row('path', 'tool'),
  lastPreviewMode: row('string', 'tool'),
  lastIdeaFilePath: row('path', 'tool'),
  lastAlchemyPrompt: row('string', 'tool'),
  lastMissingLinkPrompt: row('string', 'tool'),
};

const keysWhere = (test) => Object.keys(SETTINGS).filter((k) => test(SETTINGS[k]));

/** `{key: default}` of every key that `reader` ('form', 'editor', 'theme') has a default for. */
export function defaultsFor(reader) {
  const out = {};
  for (const [key, s] of Object.entries(SETTINGS)) if (Object.hasOwn(s, reader)) out[key] = s[reader];
  return out;
}

/** The colour keys that set a custom property, and the property each sets. */
export const COLOUR_PROPERTIES = Object.fromEntries(keysWhere((s) => s.property).map((k) => [k, SETTINGS[k].property]));

/** Appearance keys the settings window may send (those the main window owns excluded). */
export const FORM_APPEARANCE_KEYS = keysWhere((s) => s.group === 'appearance' && s.owner !== 'editor');

/** Keys the main editor writes on every save, and those it writes only when set. */
export const EDITOR_SAVED_KEYS = keysWhere((s) => s.save === 'always');
export const EDITOR_SAVED_IF_SET = keysWhere((s) => s.save === 'if-set');

/** A stored value, or the reader's default when the key is unset (absent or null). */
export const valueOr = (record, key, reader) => {
  const v = record?.[key];
  return v === undefined || v === null ? SETTINGS[key]?.[reader] : v;
};
