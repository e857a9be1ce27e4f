// The board's keys: a table of key tests and the functions they run, tested
// in order. Ctrl and Cmd count as one modifier; Alt is not looked at.
import { invoke } from '../shared/host.js';
import { board } from './state.js';
import { undoBoard, redoBoard } from './history.js';
import { resetView } from './canvas.js';
import { createGroupAtCentre, deleteSelected, newNodeAtCentre } from './board-ops.js';
import { closeIdeaWindow, requestThemeToggle, toggleBoardFullscreen } from './window-actions.js';
import { loadBoard, newBoard } from './files.js';
import { toggleOutlinePane } from './outline.js';
import { toggleExportMenu } from './exports.js';
import { dispatchBoardAi } from './ai-actions.js';
import { abortAiTask } from './ai-busy.js';

const nothing = () => {};

// [test, action]: a row whose test passes has its default
// prevented and ends the search. Files, panes, exports and AI rows swallow
// their keys until those parts of the board exist.
export const KEY_TABLE = [
  [(k) => k.ctrl && !k.shift && k.key === 'z', undoBoard],
  [(k) => k.ctrl && (k.key === 'y' || (k.shift && k.key === 'z')), redoBoard],
  [(k) => k.ctrl && !k.shift && k.key === 'i', () => closeIdeaWindow()],
  [(k) => k.ctrl && !k.shift && k.key === 't', requestThemeToggle],
  [(k) => k.ctrl && !k.shift && k.key === 'o', () => loadBoard()],
  [(k) => k.ctrl && !k.shift && k.key === 'n', newBoard],
  [(k) => k.ctrl && !k.shift && k.key === 'g', createGroupAtCentre],
  [(k) => k.ctrl && !k.shift && k.key === 'r', resetView],
  [(k) => k.ctrl && k.shift && k.key === 'r', nothing],
  [(k) => k.ctrl && !k.shift && k.key === 'p', nothing],
  [(k) => k.ctrl && k.shift && k.key === 'o', toggleOutlinePane],
  [(k) => k.ctrl && k.shift && k.key === 'f', dispatchBoardAi],
  [(k) => k.ctrl && !k.shift && k.key === 'f', nothing],
  [(k) => k.ctrl && !k.shift && k.key === 'e', toggleExportMenu],
  [(k) => k.key === 'f11' && k.os !== 'macos', toggleBoardFullscreen],
  [(k) => k.os === 'macos' && k.meta && k.ctrlKey && k.key === 'f', toggleBoardFullscreen],
  [(k) => k.key === 'f2', () => void invoke('open_settings_window').catch(() => {})],
  [(k) => k.shift && k.key === 'enter', newNodeAtCentre],
  [(k) => (k.key === 'delete' || k.key === 'backspace') && board.selectedItem, deleteSelected],
];

/** The parts of a key event the table looks at. */
export const keyOf = (e, os) => ({
  key: String(e.key ?? '').toLowerCase(),
  ctrl: e.ctrlKey || e.metaKey,
  ctrlKey: e.ctrlKey,
  meta: e.metaKey,
  shift: e.shiftKey,
  os,
});

/** The action for a key, or null. */
export function actionFor(k, table = KEY_TABLE) {
  for (const [test, action] of table) if (test(k)) return action;
  return null;
}

export function bindBoardKeys() {
  // Ahead of everything else: while an AI action runs no key reaches the board; Escape aborts it.
  window.addEventListener(
    'keydown',
    (e) => {
      if (!board.isAiBusy) return;
      e.preventDefault();
      e.stopPropagation();
      if (e.key === 'Escape') abortAiTask();
    },
    true,
  );
  document.addEventListener('keydown', (e) => {
    if (board.isAiBusy || board.isEditing || e.isComposing) return;
    const action = actionFor(keyOf(e, board.osType));
    if (!action) return;
    e.preventDefault();
    action();
  });
}
