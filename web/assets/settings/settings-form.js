// What the form shows for a stored record, and what Apply stores and sends.
// Plain data in and out, so the rules can be checked without a page.
import { COLOUR_PROPERTIES, defaultsFor } from '../shared/settings-schema.js';

export const FORM_DEFAULTS = defaultsFor('form');
export const LOCAL_LLM_DEFAULT = FORM_DEFAULTS.localLlmUrl;
export const COLOUR_KEYS = Object.keys(COLOUR_PROPERTIES);
const D = FORM_DEFAULTS;

// Keys whose empty string shows the form default, besides the colours.
const EMPTY_SHOWS_DEFAULT = new Set([
  ...COLOUR_KEYS,
  'glowColor',
  'userFontFamily',
  'codeFontFamily',
  'codeLanguage',
  'codeFontSize',
  'codeLineWrap',
  'mdHardBreaks',
  'shellPath',
  'terminalDefaultCwd',
  'geminiApiKey',
  'geminiModel',
  'groqApiKey',
  'groqModel',
  'localLlmUrl',
  'localLlmModel',
  'aiSystemPrompt',
  'aiChatUserName',
  'aiChatAiName',
]);

/** The value a control shows for a stored value (undefined or null: not set). */
export function shownValue(key, stored) {
  if (stored === undefined || stored === null) return FORM_DEFAULTS[key];
  if (stored === '' && EMPTY_SHOWS_DEFAULT.has(key)) return FORM_DEFAULTS[key];
  return stored;
}

/** The text after the last "/" or "\". */
export const fileName = (path) => {
  const s = String(path ?? '');
  return s.slice(Math.max(s.lastIndexOf('/'), s.lastIndexOf('\\')) + 1);
};

/** Label of a pending background path: file name, "(なし)", or empty for none. */
export const backgroundLabel = (path) => (path === 'nothing' ? '(なし)' : path ? fileName(path) : '');

const intOr = (text, fallback, zeroToo = false) => {
  const n = parseInt(String(text ?? ''), 10);
  if (Number.isNaN(n) || (zeroToo && n === 0)) return fallback;
  return n;
};

const decimalOrNull = (text) => {
  const n = parseFloat(String(text ?? ''));
  return Number.isNaN(n) ? null : n;
};

/** The preset option whose value equals the field, or "" (manual input). */
export const presetFor = (value, options) => (options.includes(value) ? value : '');

/**
 * Apply: `form` holds the raw control values (text fields as typed, check
 * boxes as booleans) plus the pending paths (`pendingBg`, `pendingBgm`,
 * `pendingUserIcon`, `pendingAiIcon`, each null for none) and the stored
 * `selectedApiType`. Gives the writes in order ([key, value], value
 * undefined for a delete) and the event payload.
 */
export function applyPlan(form) {
  const width = intOr(form.editorMaxWidth, Number(D.editorMaxWidth));
  const v = {
    editorMaxWidth: String(width),
    editorPaddingX: intOr(form.editorPaddingX, D.editorPaddingX),
    editorLineHeight: decimalOrNull(form.editorLineHeight),
    editorLineBreak: form.editorLineBreak,
    editorWordBreak: form.editorWordBreak,
    userFontFamily: form.userFontFamily ?? D.userFontFamily,
    editorAlign: form.editorAlign,
    editorBlur: intOr(form.editorBlur, D.editorBlur),
    pandocPath: form.pandocPath ?? '',
    sillyTavernPath: form.sillyTavernPath ?? '',
    shellPath: form.shellPath ?? '',
    terminalDefaultCwd: form.terminalDefaultCwd ?? '',
    codeLanguage: form.codeLanguage,
    codeFontFamily: form.codeFontFamily ?? D.codeFontFamily,
    codeFontSize: intOr(form.codeFontSize, D.codeFontSize, true),
    codeLineWrap: !!form.codeLineWrap,
    mdHardBreaks: !!form.mdHardBreaks,
    useUiBg: !!form.useUiBg,
    enableGlow: !!form.enableGlow,
    glowColor: form.glowColor ?? '',
    glowRadius: intOr(form.glowRadius, D.glowRadius),
    geminiApiKey: String(form.geminiApiKey ?? '').trim(),
    geminiModel: String(form.geminiModel ?? '').trim(),
    groqApiKey: String(form.groqApiKey ?? '').trim(),
    groqModel: String(form.groqModel ?? '').trim(),
    localLlmUrl: String(form.localLlmUrl ?? '').trim(),
    localLlmModel: String(form.localLlmModel ?? '').trim(),
    aiSystemPrompt: form.aiSystemPrompt ?? '',
    aiMaxTokens: intOr(form.aiMaxTokens, D.aiMaxTokens, true),
    faMaxTokens: intOr(form.faMaxTokens, D.faMaxTokens, true),
    aiContextLimit: intOr(form.aiContextLimit, D.aiContextLimit, true),
    showAiThinkingOverlay: !!form.showAiThinkingOverlay,
    aiChatUserName: form.aiChatUserName ? form.aiChatUserName : D.aiChatUserName,
    aiChatAiName: form.aiChatAiName ? form.aiChatAiName : D.aiChatAiName,
  };
  for (const k of COLOUR_KEYS) v[k] = form[k] ?? '';
  const selectedApiType = form.selectedApiType ?? 'gemini';
  const path = (p) => (p === null || p === undefined || p === '' ? undefined : p);

  const writes = [
    ...[
      'editorMaxWidth', 'editorPaddingX', 'editorLineHeight', 'editorLineBreak', 'editorWordBreak',
      'userFontFamily', 'editorAlign', 'editorBlur', 'pandocPath', 'sillyTavernPath', 'shellPath',
      'terminalDefaultCwd', 'codeLanguage', 'codeFontFamily', 'codeFontSize', 'codeLineWrap', 'mdHardBreaks',
      ...COLOUR_KEYS, 'useUiBg', 'enableGlow', 'glowColor', 'glowRadius',
    ].map((k) => [k, v[k]]),
  ];
  // An empty key field keeps the stored key.
  if (v.geminiApiKey) writes.push(['geminiApiKey', v.geminiApiKey]);
  writes.push(['geminiModel', v.geminiModel]);
  if (v.groqApiKey) writes.push(['groqApiKey', v.groqApiKey]);
  writes.push(['groqModel', v.groqModel], ['localLlmUrl', v.localLlmUrl], ['aiSystemPrompt', v.aiSystemPrompt]);
  if (form.selectedApiType === undefined || form.selectedApiType === null) writes.push(['selectedApiType', 'gemini']);
  writes.push(
    ['aiMaxTokens', v.aiMaxTokens],
    ['faMaxTokens', v.faMaxTokens],
    ['aiContextLimit', v.aiContextLimit],
    ['showAiThinkingOverlay', v.showAiThinkingOverlay],
    ['aiChatUserName', v.aiChatUserName],
    ['aiChatUserIconPath', path(form.pendingUserIcon)],
    ['aiChatAiName', v.aiChatAiName],
    ['aiChatAiIconPath', path(form.pendingAiIcon)],
    ['localLlmModel', v.localLlmModel],
    ['userBackgroundImagePath', path(form.pendingBg)],
    ['userBgmPath', path(form.pendingBgm)],
  );

  const orNull = (p) => path(p) ?? null;
  const payload = {
    editorMaxWidth: width,
    editorPaddingX: v.editorPaddingX,
    editorLineHeight: v.editorLineHeight,
    editorLineBreak: v.editorLineBreak,
    userBackgroundImagePath: orNull(form.pendingBg),
    userBgmPath: orNull(form.pendingBgm),
    editorWordBreak: v.editorWordBreak,
    userFontFamily: v.userFontFamily,
    editorAlign: v.editorAlign,
    editorBlur: v.editorBlur,
    useUiBg: v.useUiBg,
    pandocPath: v.pandocPath,
    sillyTavernPath: v.sillyTavernPath,
    shellPath: v.shellPath,
    terminalDefaultCwd: v.terminalDefaultCwd,
    geminiApiKey: v.geminiApiKey,
    groqApiKey: v.groqApiKey,
    geminiModel: v.geminiModel,
    groqModel: v.groqModel,
    localLlmUrl: v.localLlmUrl,
    aiSystemPrompt: v.aiSystemPrompt,
    selectedApiType,
    aiMaxTokens: v.aiMaxTokens,
    faMaxTokens: v.faMaxTokens,
    aiContextLimit: v.aiContextLimit,
    aiChatUserName: v.aiChatUserName,
    aiChatUserIconPath: orNull(form.pendingUserIcon),
    aiChatAiName: v.aiChatAiName,
    aiChatAiIconPath: orNull(form.pendingAiIcon),
    localLlmModel: v.localLlmModel,
    codeLanguage: v.codeLanguage,
    codeFontFamily: v.codeFontFamily,
    codeFontSize: v.codeFontSize,
    codeLineWrap: v.codeLineWrap,
    mdHardBreaks: v.mdHardBreaks,
    ...Object.fromEntries(COLOUR_KEYS.map((k) => [k, v[k]])),
    enableGlow: v.enableGlow,
    glowColor: v.glowColor,
    glowRadius: v.glowRadius,
    showAiThinkingOverlay: v.showAiThinkingOverlay,
  };
  return { writes, payload };
}
