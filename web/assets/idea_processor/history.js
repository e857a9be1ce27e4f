// The board's undo history: each finished change records a snapshot of the
// whole board; undo and redo rebuild the board from one.
import { board, clearBoardChanged, setRecording, setSelectedItem, setSelectedNodes } from './state.js';
import { markBoardChanged } from './files.js';
import { clearEntries, pushEntry, stepBack, stepForward } from './history-list.js';
import { parseSnapshot } from './snapshot.js';
import { restoreSnapshot, takeSnapshot } from './model.js';
import { clearRangeSelection } from './selection.js';

const history = () => board.history;

/** Records the board as the newest entry (nothing while recording is off). */
export function recordHistory(label = '') {
  if (!board.isRecordingHistory) return;
  const start = performance.now();
  // The snapshot itself, not its text: a fresh read shares nothing with the
  // board or with other entries, and nothing changes an entry once it is
  // kept, so undo gets back exactly what was read, without the JSON text
  // that was most of a record's time on a large board.
  const position = pushEntry(history(), takeSnapshot());
  markBoardChanged();
  // The last record's time, for the benchmark; only one is ever kept.
  performance.clearMeasures?.('recordHistory');
  performance.measure?.('recordHistory', { start });
  console.log(`[History] Recorded: ${label} (Index: ${position})`);
}

/** Starts the history afresh with the board as its only entry; the board counts as unchanged. */
export function resetHistory(label) {
  clearEntries(history());
  recordHistory(label);
  clearBoardChanged();
}

async function step(move, word) {
  if (board.isEditing || !board.isRecordingHistory) return;
  const h = history();
  const entry = move(h);
  if (entry === null) return;
  setRecording(false);
  try {
    // An entry as text is read (and checked) first.
    await restoreSnapshot(typeof entry === 'string' ? parseSnapshot(entry) : entry);
    console.log(`[History] ${word} to index: ${h.position}`);
  } catch (err) {
    console.error(`[History] ${word} failed:`, err);
  } finally {
    finishHistoryStep();
  }
}

export const undoBoard = () => step(stepBack, 'Undo');
export const redoBoard = () => step(stepForward, 'Redo');

export function finishHistoryStep() {
  setRecording(true);
  clearRangeSelection();
  setSelectedNodes([]);
  setSelectedItem(null);
  board.layer.draw();
}
