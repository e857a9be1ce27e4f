// One AI task at a time: the busy flag, the abort handle, the overlay, the
// error report and the way back to idle.
import { setAiOverlay } from '../shared/ai-overlay.js';
import { board, setAiBusy } from './state.js';
import { alertUser } from './alert.js';

const task = { controller: null, mode: '' };

export const aiMode = () => task.mode;

export function setAiBusyOverlay(on) {
  const overlay = setAiOverlay(on, { shown: board.showAiThinkingOverlay, heading: 'AI is thinking...', mode: task.mode, extraEvents: ['dragstart'] });
  // A drag under way would otherwise go on under the overlay.
  if (on) for (const n of board.stage?.find((s) => s.isDragging?.()) ?? []) n.stopDrag();
  return overlay;
}

/** Busy from here: a new abort handle, the mode shown on the overlay. Returns the signal. */
export function startAiTask(mode) {
  setAiBusy(true);
  task.controller = new AbortController();
  task.mode = mode;
  setAiBusyOverlay(true);
  return task.controller.signal;
}

export function abortAiTask() {
  console.log('Sending abort signal...');
  task.controller?.abort();
}

export function reportAiError(err) {
  if (err?.name === 'AbortError') {
    console.log('AI Task was aborted by user.');
    return;
  }
  console.error(err);
  alertUser(`AI Error: ${err?.message ? err.message : err}`);
}

export function endAiTask() {
  setAiBusy(false);
  task.controller = null;
  setAiBusyOverlay(false);
  board.stage?.container().focus();
  document.body.style.cursor = 'default';
}
