// The main window's page: what it holds and its start-up. The state is a
// plain object (state.js); the rest is the view around it: the editor view,
// the page's containers, the editor's compartments and the settings store.
import { EditorView } from '@codemirror/view';
import { Compartment } from '@codemirror/state';
import { invoke } from '../shared/host.js';
import { type as osType } from '../shared/os.js';
import { load as loadStore } from '../shared/store.js';
import { currentWindow } from '../shared/window.js';
import { createState } from './state.js';
import { loadSettings } from './settings-keys.js';
import { newEditorState, rebuildExtensions } from './editor.js';
import { initAmbience } from './ambience.js';
import { loadFontStacks, updateBackground, updateFontSettings } from './appearance.js';
import { callAppearance, updateZenModeUI } from './view-modes.js';
import { createNewTab, openOrSwitchTab } from './tabs.js';
import { createReadAhead } from './read-ahead.js';
import { startClock, updateStatusBar } from './status.js';
import { registerWindowListeners, setupEventListeners } from './events.js';
import { initMainAiSelector, updateAiThinkingStyle } from './ai-actions.js';
import { mountEditorBackdrop } from './editor-backdrop.js';

export function createApp(doc = document) {
  return {
    state: createState(),
    editorView: null,
    store: null,
    dom: {
      fileList: doc.getElementById('file-list-container'),
      outlineControls: doc.querySelector('.outline-controls'),
      outlineControls2: doc.querySelector('.outline-controls-2'),
      outline: doc.getElementById('outline-container'),
      editor: doc.getElementById('editor-container'),
      statusBar: doc.getElementById('status-bar'),
    },
    compartments: { main: new Compartment(), language: new Compartment(), codeFont: new Compartment(), proseLanguage: new Compartment() },
    // The outline's drawn rows and its pending redraw.
    outline: {},
    // Reads of files about to open, by path: two opens of one file make one
    // tab, and the start file's text is read while the settings apply.
    reads: createReadAhead((path) => invoke('read_file', { path })),
    aiAbortController: null,
    // The settings store once open; the AI selector waits for it.
    storeReady: null,
    // The named families of the page's font stacks that are installed (null: not known).
    fontsPresent: null,
  };
}

/** The settings, read in one call, applied to the page; gives the session's paths. */
async function applyStoredSettings(app) {
  app.state.isLoading = true;
  try {
    const { loaded, session } = await loadSettings(app);
    updateAiThinkingStyle(app);
    callAppearance(app, loaded);
    updateZenModeUI(app);
    return session;
  } finally {
    app.state.isLoading = false;
  }
}

async function startFile(app) {
  let file = await invoke('get_initial_file');
  if (!file && app.state.currentOs === 'macos') {
    try {
      file = await invoke('get_mac_file_event');
    } catch (e) {
      console.error('get_mac_file_event failed:', e);
    }
  }
  // Its text is read while the settings are applied.
  if (typeof file === 'string' && file !== '') app.reads.begin(file);
  return file;
}

export async function start(app) {
  const { state, dom } = app;
  state.currentOs = osType();
  if (!dom.editor || !dom.fileList || !dom.outlineControls || !dom.outlineControls2 || !dom.outline) {
    console.error('Fatal Error: A required UI container was not found.');
    return;
  }
  // Asked first: the settings' fonts wait for it.
  const fontStacks = loadFontStacks(app);
  app.editorView = new EditorView({ state: newEditorState(app, ''), parent: dom.editor });
  mountEditorBackdrop(app);
  initMainAiSelector(app);
  app.storeReady = loadStore('.settings.dat').then((store) => (app.store = store));
  setupEventListeners(app);
  updateStatusBar(app, app.editorView);
  startClock(app);

  // The store, the file named at start and the settings do not wait for each other.
  const [file, session] = await Promise.all([
    startFile(app),
    Promise.all([app.storeReady, fontStacks]).then(() => applyStoredSettings(app)),
  ]);

  rebuildExtensions(app);
  updateFontSettings(app);
  document.body.classList.toggle('dark-mode', state.isDarkMode);
  document.getElementById('btn-typesound')?.classList.toggle('enabled', state.isTypeSoundEnabled);
  document.getElementById('btn-spotlight')?.classList.toggle('enabled', state.isSpotlightMode);
  updateBackground(app);
  try {
    initAmbience(app);
  } catch (e) {
    console.error('Ambience failed to start:', e);
  }

  registerWindowListeners(app);

  if (typeof file === 'string' && file !== '') {
    await openOrSwitchTab(app, file);
  } else if (session.length > 0) {
    for (const path of session) await openOrSwitchTab(app, path);
  } else {
    createNewTab(app);
  }
  if (state.openTabs.length === 0) createNewTab(app);

  await currentWindow().show();
  state.started = true;
}
