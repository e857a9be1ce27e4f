// The page's state: plain data that lives as long as the window; only the
// mode outlives it, in the settings store.
import { nextZoom } from './zoom.js';

export const MODES = ['markdown', 'html'];

/** The stored mode, "markdown" for anything else. */
export const modeFrom = (stored) => (stored === 'html' ? 'html' : 'markdown');

export function createState({ previewMode = 'markdown', mdHardBreaks = false, osType = 'linux' } = {}) {
  return {
    text: '',
    filePath: '',
    previewMode,
    mdHardBreaks,
    // Where the reader was in each document shown, by its path.
    scrollPositions: new Map(),
    zoomPercent: 100,
    isPinned: false,
    osType,
  };
}

/** Takes an update's data. `scrollTop` is where the reader is in the
 * document shown until now, kept before the new one replaces it. */
export function takeUpdate(state, { text, filePath, mdHardBreaks }, scrollTop) {
  state.text = typeof text === 'string' ? text : '';
  if (typeof mdHardBreaks === 'boolean') state.mdHardBreaks = mdHardBreaks;
  if (state.filePath !== '') state.scrollPositions.set(state.filePath, scrollTop);
  state.filePath = typeof filePath === 'string' ? filePath : '';
}

/** Where the reader was in that document; the top for one not shown before. */
export const scrollFor = (state, filePath) => state.scrollPositions.get(filePath) ?? 0;

export const zoomBy = (state, step) => (state.zoomPercent = nextZoom(state.zoomPercent, step));
export const togglePinFlag = (state) => (state.isPinned = !state.isPinned);
