// The idea board page: canvas first, then settings, wiring, listeners and
// appearance; the history starts with the empty board.
import '../shared/painting.js';
import '../shared/frame.css';
import '../shared/window-layer.css';
import './idea_processor.css';
import './panes.css';
import './exports.css';
import './ai.css';
import '../shared/ai-overlay.css';
import { listen } from '../shared/host.js';
import { load } from '../shared/store.js';
import { type as osType } from '../shared/os.js';
import { board, setOsType, setStore, setStarted } from './state.js';
import { SETTINGS_FILE } from './settings.js';
import { initializeIdeaProcessor } from './canvas.js';
import { mountBackdrops } from './backdrop.js';
import { bindStageEvents } from './gestures.js';
import { bindBoardKeys } from './keys.js';
import { applyGlow, applyStoredAppearance, onSettingsChanged, onThemeChanged, restyleBoard } from './restyle.js';
import { bindOutlineControls, bindTitleBarButtons } from './titlebar.js';
import { loadBoard, updateFileNameDisplay } from './files.js';
import { initAiSelector } from './ai-selector.js';
import { runTemplateCompletion, useOutlineRenderer } from './ai-actions.js';
import { renderOutlinePane } from './outline.js';
import { useTemplateCompletion } from './node-editor.js';
import { closeIdeaWindow } from './window-actions.js';
import { resetHistory } from './history.js';
import { takeSnapshot } from './model.js';

// Sent by the program when the window manager asks the window to close.
const CLOSE_REQUEST_EVENT = 'idea-window-close-requested';

/** Appearance from the store, then the last board when one is stored. */
export async function loadBoardSettings() {
  await applyStoredAppearance(board.store);
  await applyGlow();
  await restyleBoard();
  const last = await board.store.get('lastIdeaFilePath');
  if (typeof last === 'string' && last !== '') {
    console.log('Loading last opened file:', last);
    if (await loadBoard(last)) return true;
  }
  updateFileNameDisplay();
  return false;
}

export async function initBoardPage() {
  setOsType(osType());
  setStore(await load(SETTINGS_FILE));
  bindTitleBarButtons();
  bindOutlineControls();
  useTemplateCompletion(runTemplateCompletion);
  useOutlineRenderer(renderOutlinePane);
  await initAiSelector();
  await listen('app:theme-changed', ({ payload }) => onThemeChanged(payload));
  await listen('settings-changed', ({ payload }) => onSettingsChanged(payload));
  await listen(CLOSE_REQUEST_EVENT, () => closeIdeaWindow());
  return loadBoardSettings();
}

async function bootstrap() {
  initializeIdeaProcessor();
  mountBackdrops();
  // Input is wired by the page, so the canvas's helpers import no key or gesture module.
  bindStageEvents();
  bindBoardKeys();
  try {
    const reopened = await initBoardPage();
    if (!reopened) resetHistory('Initial Empty State');
  } catch (err) {
    console.error('Idea board start-up failed:', err);
  }
  setStarted();
}

// What the end-to-end tests read; they drive the board only through input.
window.__ideaBoard = { board, snapshot: takeSnapshot };

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', bootstrap);
else bootstrap();
