// The main page's state: plain data, no DOM and no editor view. What the
// page shows is drawn from it by the view modules; changes that several
// modules make go through the named updates below.
import { defaultsFor } from '../shared/settings-schema.js';
import { isVirtualPath, pushRecent } from './paths.js';

export function createState() {
  const { sessionFilePaths: _session, ...settings } = defaultsFor('editor');
  return {
    // The settings keys the editor reads, by their key names.
    ...settings,
    mainAiApi: 'gemini',

    // Tabs: {path, state (an editor state), isDirty, encoding, lineEnding, headings}.
    openTabs: [],
    activeTabPath: null,
    activeFileHeadings: [],
    recentFiles: [],
    // Tabs made with content stay virtual until saved under a chosen path.
    contentTabNames: new Set(),

    currentOs: null,
    isLoading: false,
    started: false,
    closing: false,
    isSimpleFullscreen: false,
    isCodeMode: false,
    codeModeSwitching: false,
    wasLightModeBeforeCode: false,
    isAiProcessing: false,
    aiThinkingMode: '',
    isBgmPlaying: false,
    isSnowing: false,
  };
}

export const findTab = (state, path) => state.openTabs.find((t) => t.path === path);

export const activeTab = (state) => (state.activeTabPath === null ? undefined : findTab(state, state.activeTabPath));

export const isVirtual = (state, path) => isVirtualPath(path, state.contentTabNames);

/** The paths a session restores: the tabs that have a file. */
export const sessionPaths = (state) => state.openTabs.map((t) => t.path).filter((p) => !isVirtual(state, p));

export const dirtyCount = (state) => state.openTabs.filter((t) => t.isDirty).length;

export function addTab(state, tab, { fromContent = false } = {}) {
  state.openTabs.push(tab);
  if (fromContent) state.contentTabNames.add(tab.path);
}

/** Removes the tab; gives its former index, or -1. */
export function removeTab(state, path) {
  const i = state.openTabs.findIndex((t) => t.path === path);
  if (i < 0) return -1;
  state.openTabs.splice(i, 1);
  state.contentTabNames.delete(path);
  return i;
}

/** A tab saved under a new path: it now has a file of its own. */
export function renameTab(state, tab, path) {
  const wasActive = tab.path === state.activeTabPath;
  state.contentTabNames.delete(tab.path);
  tab.path = path;
  if (wasActive) state.activeTabPath = path;
  return wasActive;
}

export function rememberRecent(state, path) {
  if (isVirtual(state, path)) return false;
  state.recentFiles = pushRecent(state.recentFiles, path);
  return true;
}

export const toggleDark = (state) => (state.isDarkMode = !state.isDarkMode);
export const toggleZen = (state) => (state.isZenMode = !state.isZenMode);
export const toggleSpotlight = (state) => (state.isSpotlightMode = !state.isSpotlightMode);
export const toggleFullscreenFlag = (state) => (state.isSimpleFullscreen = !state.isSimpleFullscreen);

/** Takes a `settings-changed` payload's code-mode keys; gives which of them changed the editor. */
export function takeCodeSettings(state, payload) {
  const has = (k) => Object.hasOwn(payload, k);
  const out = { language: false, wrap: false };
  if (has('codeLanguage') && typeof payload.codeLanguage === 'string') {
    state.codeLanguage = payload.codeLanguage;
    out.language = true;
  }
  if (has('codeFontFamily') && payload.codeFontFamily) state.codeFontFamily = payload.codeFontFamily;
  if (has('codeFontSize') && payload.codeFontSize) state.codeFontSize = Number(payload.codeFontSize);
  if (has('codeLineWrap')) {
    state.codeLineWrap = !!payload.codeLineWrap;
    out.wrap = true;
  }
  return out;
}
