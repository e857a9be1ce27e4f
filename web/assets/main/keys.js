// The page's key table: which action a key event starts. Pure, so the table
// can be tested without a page.
//
// A match is {action, args?, command?, stop?, stopPropagation?}; `command`
// names a native command called directly, `action` an EditorApp method.
// `swallow` rows only prevent the default.

const sizeUp = new Set(['Equal', 'NumpadAdd']);
const sizeDown = new Set(['Minus', 'NumpadSubtract']);
const sizeReset = new Set(['Digit0', 'Numpad0']);
const terminalKeys = new Set(['`', '@']);

export function matchKey(e, { isMac = false, isCodeMode = false, fontSize = 15 } = {}) {
  const mod = e.ctrlKey || e.metaKey;
  const shift = e.shiftKey;
  const k = typeof e.key === 'string' ? e.key.toLowerCase() : '';
  const code = e.code ?? '';

  if (mod && k === 's') return { action: 'saveActiveFile' };
  if (mod && k === 't' && !shift) return { action: 'toggleDarkMode' };
  if (mod && shift && k === 'f') return { action: 'cycleEditorFont', stop: true };
  if (mod && sizeUp.has(code)) return { action: 'changeFontSize', args: [fontSize + 1] };
  if (mod && sizeDown.has(code)) return { action: 'changeFontSize', args: [fontSize - 1] };
  if (mod && sizeReset.has(code)) return { action: 'changeFontSize', args: [15] };
  if (mod && k === 'q') return { action: 'handleCloseRequest' };
  if (mod && k === 'o' && !shift) return { action: 'openNewFile' };
  if (mod && shift && k === 'o') return { action: 'openFolderHere' };
  if (mod && k === 'n') return { action: 'createNewTab' };
  if (mod && (e.key === 'Tab' || e.code === 'Tab')) return { action: 'cycleTab', args: [shift ? 'prev' : 'next'] };
  if (isMac && e.ctrlKey && e.metaKey && k === 'f') return { action: 'toggleFullscreen', stop: true };
  if (!isMac && e.key === 'F11') return { action: 'toggleFullscreen', stop: true };
  if (mod && k === 'h') return { action: 'setMinimize', stop: true };
  if (mod && shift && k === 'p') return { action: 'toggleBGM' };
  if (mod && k === 'r') return { swallow: true };
  if (mod && shift && k === 't') return { action: 'toggleTypeSound' };
  if (mod && k === 'l') return { action: 'toggleSpotlightMode' };
  if (mod && shift && k === 'e') return { action: 'toggleSnowEffect' };
  if (e.key === 'F1') return { action: 'openShortcut', stopPropagation: true };
  if (e.key === 'F2') return { action: 'openSettingsWindow', stopPropagation: true };
  if (mod && shift && k === 'c') return { action: 'toggleZenMode', stopPropagation: true };
  if (mod && shift && k === 'a') return { action: 'openAiChat', stopPropagation: true };
  if (mod && !shift && k === 'p') return { action: 'openPreviewWindowWithCheck' };
  if (mod && !shift && k === 'm') return { action: 'openMarkdownPreviewWithCheck' };
  if (mod && !shift && k === 'i') return { action: 'openIdeaProcessor' };
  if (mod && !shift && k === 'e') return { command: 'open_export_window' };
  if (mod && !shift && k === 'k') return { action: 'toggleCodeMode' };
  if (mod && shift && k === 'k') return { action: 'openOpenCode' };
  if (mod && shift && k === 'j') return { action: 'openSillyTavern' };
  if (mod && !shift && terminalKeys.has(k)) return { command: 'open_terminal_window', stop: true, stopPropagation: true };
  if (mod && shift && terminalKeys.has(k)) return { action: 'openTerminalHere' };
  if (e.altKey && shift && code === 'KeyF' && isCodeMode) return { action: 'formatCode' };
  return null;
}

/** A key that belongs to an input method's composition: never act on it. */
export const isComposingKey = (e) => e.isComposing === true || e.keyCode === 229;
