// Keys, buttons, pointer input and the events from the other windows.
import { EditorSelection } from '@codemirror/state';
import { undo, redo } from '@codemirror/commands';
import { invoke, listen } from '../shared/host.js';
import { FORM_APPEARANCE_KEYS } from '../shared/settings-schema.js';
import { matchKey, isComposingKey } from './keys.js';
import { findTab } from './state.js';
import { closeTab, createNewTab, createNewTabWithContent, cycleTab, openNewFile, openOrSwitchTab, saveActiveFile, saveActiveFileAs } from './tabs.js';
import { handleSidebarClick, renderSidebar, scheduleSidebarRender } from './sidebar.js';
import { callAppearance, changeFontSize, toggleDarkMode, toggleSpotlightMode, toggleZenMode } from './view-modes.js';
import { toggleBGM, toggleTypeSound } from './ambience.js';
import { applyCodeSettings, toggleCodeMode } from './code-mode.js';
import { handleCloseRequest, setMinimize, toggleFullscreen } from './window-ops.js';
import {
  currentLength, openAiChat, openIdeaProcessor, openMarkdownPreviewWithCheck, openPreviewWindowWithCheck, openSettingsWindow,
  sendDataToMarkdownPreview, sendDataToPreview, sendExportData,
} from './previews.js';
import { abortAiProcessing, updateAiThinkingStyle } from './ai-actions.js';

export const ASK_BEFORE_CLOSE_EVENT = 'main-window-close-requested';

const isMacAgent = () => navigator.userAgent.includes('Mac');

// The menu is built only when first asked for.
const showContextMenu = async (app, e) => (await import('./menus.js')).showContextMenu(app, e);

/** Runs a row of the key table: a page action or a native command. */
export function runAction(app, match) {
  // The key tests watch the rows instead of running them (test-handle.js).
  if (app.watchActions) return app.watchActions(match);
  const run = match.command ? invoke(match.command) : match.run(app, ...(match.args ?? []));
  Promise.resolve(run).catch((e) => console.error(`${match.command ?? match.run.name} failed:`, e));
}

export function handleKeyDown(app, e) {
  // Keys that belong to an input method's composition are the editor's.
  if (isComposingKey(e)) return;
  if (app.state.isAiProcessing) {
    if (e.key === 'Escape') runAction(app, { run: abortAiProcessing });
    e.preventDefault();
    e.stopPropagation();
    return;
  }
  const m = matchKey(e, { isMac: isMacAgent(), isCodeMode: app.state.isCodeMode, fontSize: app.state.currentFontSize });
  if (!m) return;
  e.preventDefault();
  if (m.stopPropagation) e.stopPropagation();
  if (!m.swallow) runAction(app, m);
}

export function insertAtSelection(app, text, caretOffset = text.length) {
  const view = app.editorView;
  if (!view) return;
  const at = view.state.selection.main.from;
  view.dispatch({ changes: { from: at, insert: text }, selection: EditorSelection.cursor(at + caretOffset) });
  view.focus();
}

export function setupEventListeners(app) {
  const sidebarClick = (e) => handleSidebarClick(app, e);
  app.dom.fileList.addEventListener('click', (e) => {
    const btn = e.target instanceof Element ? e.target.closest('.close-tab-btn') : null;
    if (btn) {
      e.stopPropagation();
      closeTab(app, btn.dataset.pathToClose);
      return;
    }
    sidebarClick(e);
  });
  app.dom.outlineControls.addEventListener('click', sidebarClick);
  app.dom.outlineControls2.addEventListener('click', sidebarClick);
  app.dom.outline.addEventListener('click', sidebarClick);
  // The outline draws only the rows in view.
  app.dom.outline.addEventListener('scroll', () => scheduleSidebarRender(app, 'rows'), { passive: true });
  new ResizeObserver(() => scheduleSidebarRender(app, 'rows')).observe(app.dom.outline);

  document.addEventListener('keydown', (e) => handleKeyDown(app, e), true);

  const on = (id, fn) => document.getElementById(id)?.addEventListener('click', () => Promise.resolve(fn()).catch((e) => console.error(`#${id}:`, e)));
  on('btn-save', () => saveActiveFile(app));
  on('btn-save-as', () => saveActiveFileAs(app));
  on('btn-open', () => openNewFile(app));
  on('btn-new', () => createNewTab(app));
  on('btn-undo', () => app.editorView && (undo(app.editorView), app.editorView.focus()));
  on('btn-redo', () => app.editorView && (redo(app.editorView), app.editorView.focus()));
  on('btn-toggle-theme', () => toggleDarkMode(app));
  on('btn-zen-mode', () => toggleZenMode(app));
  on('btn-fullscreen', () => toggleFullscreen(app));
  on('btn-minimize', () => setMinimize(app));
  on('btn-close', () => handleCloseRequest(app));

  listen(ASK_BEFORE_CLOSE_EVENT, () => handleCloseRequest(app));

  on('btn-export', () => invoke('open_export_window'));
  on('btn-bgm-toggle', () => toggleBGM(app));
  on('btn-typesound', () => toggleTypeSound(app));
  on('btn-spotlight', () => toggleSpotlightMode(app));
  on('btn-code', () => toggleCodeMode(app));
  on('btn-markdown', () => openMarkdownPreviewWithCheck(app));
  on('btn-preview', () => openPreviewWindowWithCheck(app));
  on('btn-ai-chat', () => openAiChat(app));
  on('btn-idea-processor', () => openIdeaProcessor(app));
  on('btn-settings', () => openSettingsWindow(app));
  on('btn-insert-ruby', () => insertAtSelection(app, '｜《》', 1));
  on('btn-insert-dash', () => insertAtSelection(app, '――'));
  on('btn-insert-ellipsis', () => insertAtSelection(app, '……'));
  on('btn-font-dec', () => changeFontSize(app, app.state.currentFontSize - 1));
  on('btn-font-reset', () => changeFontSize(app, 15));
  on('btn-font-inc', () => changeFontSize(app, app.state.currentFontSize + 1));

  window.addEventListener('pointerup', (e) => {
    if (e.button !== 3 && e.button !== 4) return;
    e.preventDefault();
    e.stopPropagation();
    cycleTab(app, e.button === 3 ? 'prev' : 'next');
  });

  listen('open-file-from-os', ({ payload }) => {
    if (typeof payload === 'string' && payload !== '') openOrSwitchTab(app, payload);
  });

  app.dom.editor.addEventListener('contextmenu', (e) => {
    e.preventDefault();
    showContextMenu(app, e).catch((err) => console.error('Context menu failed:', err));
  });
  app.dom.editor.addEventListener(
    'mousedown',
    (e) => {
      if (e.button !== 0) {
        e.preventDefault();
        e.stopPropagation();
      }
    },
    true,
  );
  if (app.state.currentOs === 'macos') app.dom.editor.addEventListener('mousedown', (e) => clickToCaret(app, e));
}

export function clickToCaret(app, e) {
  if (e.button !== 0 || e.shiftKey || !app.editorView) return;
  const scroller = app.editorView.scrollDOM.getBoundingClientRect();
  if (e.clientX > scroller.right - 18 || e.clientY > scroller.bottom - 18) return;
  const pos = app.editorView.posAtCoords({ x: e.clientX, y: e.clientY });
  if (pos === null) return;
  app.editorView.dispatch({ selection: EditorSelection.cursor(pos), userEvent: 'select.pointer', scrollIntoView: false });
  window.getSelection()?.removeAllRanges();
}

export function registerWindowListeners(app) {
  listen('settings-changed', ({ payload }) => applySettingsChange(app, payload));
  window.addEventListener(
    'keydown',
    (e) => {
      if (!app.state.isAiProcessing || e.key === 'Escape') return;
      e.preventDefault();
      e.stopPropagation();
    },
    true,
  );
  listen('preview-request-update', () => sendDataToPreview(app, true));
  listen('markdown-request-update', () => sendDataToMarkdownPreview(app, currentLength(app) > 50000));
  listen('open-settings', () => openSettingsWindow(app));
  listen('export-request-data', () => sendExportData(app));
  listen('subwindow-toggle-theme', () => toggleDarkMode(app));
  listen('send-content-to-editor', ({ payload }) => {
    const content = payload?.content;
    if (typeof content !== 'string' || content === '') return;
    const name = createNewTab(app, 'From IP');
    setTimeout(() => {
      // The text goes to the tab it was sent to, even if the user moved on.
      if (app.state.activeTabPath === name) app.editorView.dispatch({ changes: { from: 0, insert: content } });
      else insertIntoTab(app, name, content);
    }, 50);
  });
  listen('preview-font-size', ({ payload }) => {
    if (payload === 'up') changeFontSize(app, app.state.currentFontSize + 1);
    else if (payload === 'down') changeFontSize(app, app.state.currentFontSize - 1);
    else if (payload === 'reset') changeFontSize(app, 15);
  });
  listen('request-open-file', async ({ payload }) => {
    if (typeof payload !== 'string') return;
    await openOrSwitchTab(app, payload);
    await sendDataToMarkdownPreview(app, false);
  });
  listen('request-new-tab', ({ payload }) => {
    if (payload && typeof payload === 'object') createNewTabWithContent(app, payload.title, payload.content);
  });
}

export function insertIntoTab(app, path, content) {
  const tab = findTab(app.state, path);
  if (!tab) return;
  tab.state = tab.state.update({ changes: { from: 0, insert: content } }).state;
  tab.isDirty = true;
  renderSidebar(app);
}

/** Applies a `settings-changed` payload; only the keys present act. The payload is never logged. */
export function applySettingsChange(app, payload) {
  if (!payload || typeof payload !== 'object') return;
  const has = (k) => Object.hasOwn(payload, k);
  const appearance = {};
  for (const k of FORM_APPEARANCE_KEYS) if (has(k)) appearance[k] = payload[k];
  if (Object.keys(appearance).length) callAppearance(app, appearance);
  if (has('showAiThinkingOverlay')) {
    app.state.showAiThinkingOverlay = payload.showAiThinkingOverlay;
    updateAiThinkingStyle(app);
  }
  applyCodeSettings(app, payload);
  if (has('mdHardBreaks')) app.state.mdHardBreaks = payload.mdHardBreaks;
}
