// The page's key table: which action a key event starts. Matching is pure,
// so the table can be tested without a page.
//
// A match is {run, args?, command?, stop?, stopPropagation?}: `run` is called
// with the page and `args`, `command` names a native command called directly.
// `swallow` rows only prevent the default.
import { createNewTab, cycleTab, openFolderHere, openNewFile, saveActiveFile } from './tabs.js';
import { changeFontSize, cycleEditorFont, toggleDarkMode, toggleSpotlightMode, toggleZenMode } from './view-modes.js';
import { toggleBGM, toggleSnowEffect, toggleTypeSound } from './ambience.js';
import { formatCode, toggleCodeMode } from './code-mode.js';
import { handleCloseRequest, setMinimize, toggleFullscreen } from './window-ops.js';
import { openAiChat, openIdeaProcessor, openMarkdownPreviewWithCheck, openPreviewWindowWithCheck, openSettingsWindow, openShortcut } from './previews.js';
import { openOpenCode, openSillyTavern, openTerminalHere } from './launchers.js';

const sizeUp = new Set(['Equal', 'NumpadAdd']);
const sizeDown = new Set(['Minus', 'NumpadSubtract']);
const sizeReset = new Set(['Digit0', 'Numpad0']);
const terminalKeys = new Set(['`', '@']);

export function matchKey(e, { isMac = false, isCodeMode = false, fontSize = 15 } = {}) {
  const mod = e.ctrlKey || e.metaKey;
  const shift = e.shiftKey;
  const k = typeof e.key === 'string' ? e.key.toLowerCase() : '';
  const code = e.code ?? '';

  if (mod && k === 's') return { run: saveActiveFile };
  if (mod && k === 't' && !shift) return { run: toggleDarkMode };
  if (mod && shift && k === 'f') return { run: cycleEditorFont, stop: true };
  if (mod && sizeUp.has(code)) return { run: changeFontSize, args: [fontSize + 1] };
  if (mod && sizeDown.has(code)) return { run: changeFontSize, args: [fontSize - 1] };
  if (mod && sizeReset.has(code)) return { run: changeFontSize, args: [15] };
  if (mod && k === 'q') return { run: handleCloseRequest };
  if (mod && k === 'o' && !shift) return { run: openNewFile };
  if (mod && shift && k === 'o') return { run: openFolderHere };
  if (mod && k === 'n') return { run: createNewTab };
  if (mod && (e.key === 'Tab' || e.code === 'Tab')) return { run: cycleTab, args: [shift ? 'prev' : 'next'] };
  if (isMac && e.ctrlKey && e.metaKey && k === 'f') return { run: toggleFullscreen, stop: true };
  if (!isMac && e.key === 'F11') return { run: toggleFullscreen, stop: true };
  if (mod && k === 'h') return { run: setMinimize, stop: true };
  if (mod && shift && k === 'p') return { run: toggleBGM };
  if (mod && k === 'r') return { swallow: true };
  if (mod && shift && k === 't') return { run: toggleTypeSound };
  if (mod && k === 'l') return { run: toggleSpotlightMode };
  if (mod && shift && k === 'e') return { run: toggleSnowEffect };
  if (e.key === 'F1') return { run: openShortcut, stopPropagation: true };
  if (e.key === 'F2') return { run: openSettingsWindow, stopPropagation: true };
  if (mod && shift && k === 'c') return { run: toggleZenMode, stopPropagation: true };
  if (mod && shift && k === 'a') return { run: openAiChat, stopPropagation: true };
  if (mod && !shift && k === 'p') return { run: openPreviewWindowWithCheck };
  if (mod && !shift && k === 'm') return { run: openMarkdownPreviewWithCheck };
  if (mod && !shift && k === 'i') return { run: openIdeaProcessor };
  if (mod && !shift && k === 'e') return { command: 'open_export_window' };
  if (mod && !shift && k === 'k') return { run: toggleCodeMode };
  if (mod && shift && k === 'k') return { run: openOpenCode };
  if (mod && shift && k === 'j') return { run: openSillyTavern };
  if (mod && !shift && terminalKeys.has(k)) return { command: 'open_terminal_window', stop: true, stopPropagation: true };
  if (mod && shift && terminalKeys.has(k)) return { run: openTerminalHere };
  if (e.altKey && shift && code === 'KeyF' && isCodeMode) return { run: formatCode };
  return null;
}

/** A key that belongs to an input method's composition: never act on it. */
export const isComposingKey = (e) => e.isComposing === true || e.keyCode === 229;
