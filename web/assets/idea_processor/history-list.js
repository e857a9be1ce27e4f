// The undo list: snapshots (or their texts), oldest first, and the index of the one that
// matches the board. No DOM, no canvas: the page's history.js drives it.
export const HISTORY_LIMIT = 50;

export const createHistory = (limit = HISTORY_LIMIT) => ({ entries: [], position: -1, limit });

/** Appends an entry, cutting the redo chain; the oldest falls off past the limit. */
export function pushEntry(h, text) {
  if (h.position < h.entries.length - 1) h.entries.length = h.position + 1;
  h.entries.push(text);
  if (h.entries.length > h.limit) h.entries.shift();
  else h.position += 1;
  return h.position;
}

export const canUndo = (h) => h.position > 0;
export const canRedo = (h) => h.position < h.entries.length - 1;

/** Moves back one step and returns the entry there, or null at the first. */
export function stepBack(h) {
  if (!canUndo(h)) return null;
  h.position -= 1;
  return h.entries[h.position];
}

export function stepForward(h) {
  if (!canRedo(h)) return null;
  h.position += 1;
  return h.entries[h.position];
}

export function clearEntries(h) {
  h.entries.length = 0;
  h.position = -1;
}
