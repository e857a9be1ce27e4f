// Keys, buttons, pointer input and the events from the other windows.
import { EditorSelection } from '@codemirror/state';
import { undo, redo } from '@codemirror/commands';
import { listen } from '../shared/host.js';
import { matchKey, isComposingKey } from './keys.js';

export const ASK_BEFORE_CLOSE_EVENT = 'main-window-close-requested';

const isMacAgent = () => navigator.userAgent.includes('Mac');

// Keys of a settings payload that the appearance module applies.
const APPEARANCE_KEYS = [
  'editorMaxWidth', 'editorPaddingX', 'editorLineHeight', 'editorLineBreak', 'editorWordBreak', 'userFontFamily',
  'userBackgroundImagePath', 'userBgmPath', 'editorAlign', 'editorBlur', 'customEditorBg', 'customWindowBg',
  'customTextColor', 'customUiTextColor', 'customSelectionColor', 'customScrollbarColor', 'customHeadingColor',
  'enableGlow', 'glowColor', 'glowRadius', 'useUiBg',
];

export const eventOps = {
  /** Runs a page action or native command from the key table, buttons or menus. */
  runAction(match) {
    const run = match.command ? this.invokeCommand(match.command) : this[match.action]?.(...(match.args ?? []));
    Promise.resolve(run).catch((e) => console.error(`${match.command ?? match.action} failed:`, e));
  },

  handleKeyDown(e) {
    // Keys that belong to an input method's composition are the editor's.
    if (isComposingKey(e)) return;
    if (this.isAiProcessing) {
      if (e.key === 'Escape') this.abortAiProcessing();
      e.preventDefault();
      e.stopPropagation();
      return;
    }
    const m = matchKey(e, { isMac: isMacAgent(), isCodeMode: this.isCodeMode, fontSize: this.currentFontSize });
    if (!m) return;
    e.preventDefault();
    if (m.stopPropagation) e.stopPropagation();
    if (!m.swallow) this.runAction(m);
  },

  insertAtSelection(text, caretOffset = text.length) {
    const view = this.editorView;
    if (!view) return;
    const at = view.state.selection.main.from;
    view.dispatch({ changes: { from: at, insert: text }, selection: EditorSelection.cursor(at + caretOffset) });
    view.focus();
  },

  setupEventListeners() {
    const sidebarClick = (e) => this.handleSidebarClick(e);
    this.fileListContainer.addEventListener('click', (e) => {
      const btn = e.target instanceof Element ? e.target.closest('.close-tab-btn') : null;
      if (btn) {
        e.stopPropagation();
        this.closeTab(btn.dataset.pathToClose);
        return;
      }
      sidebarClick(e);
    });
    this.outlineControls.addEventListener('click', sidebarClick);
    this.outlineControls2.addEventListener('click', sidebarClick);
    this.outlineContainer.addEventListener('click', sidebarClick);
    // The outline draws only the rows in view.
    this.outlineContainer.addEventListener('scroll', () => this.scheduleSidebarRender('rows'), { passive: true });
    new ResizeObserver(() => this.scheduleSidebarRender('rows')).observe(this.outlineContainer);

    document.addEventListener('keydown', (e) => this.handleKeyDown(e), true);

    const on = (id, fn) => document.getElementById(id)?.addEventListener('click', () => Promise.resolve(fn()).catch((e) => console.error(`#${id}:`, e)));
    on('btn-save', () => this.saveActiveFile());
    on('btn-save-as', () => this.saveActiveFileAs());
    on('btn-open', () => this.openNewFile());
    on('btn-new', () => this.createNewTab());
    on('btn-undo', () => this.editorView && (undo(this.editorView), this.editorView.focus()));
    on('btn-redo', () => this.editorView && (redo(this.editorView), this.editorView.focus()));
    on('btn-toggle-theme', () => this.toggleDarkMode());
    on('btn-zen-mode', () => this.toggleZenMode());
    on('btn-fullscreen', () => this.toggleFullscreen());
    on('btn-minimize', () => this.setMinimize());
    on('btn-close', () => this.handleCloseRequest());

    listen(ASK_BEFORE_CLOSE_EVENT, () => this.handleCloseRequest());

    on('btn-export', () => this.invokeCommand('open_export_window'));
    on('btn-bgm-toggle', () => this.toggleBGM());
    on('btn-typesound', () => this.toggleTypeSound());
    on('btn-spotlight', () => this.toggleSpotlightMode());
    on('btn-code', () => this.toggleCodeMode());
    on('btn-markdown', () => this.openMarkdownPreviewWithCheck());
    on('btn-preview', () => this.openPreviewWindowWithCheck());
    on('btn-ai-chat', () => this.openAiChat());
    on('btn-idea-processor', () => this.openIdeaProcessor());
    on('btn-settings', () => this.openSettingsWindow());
    on('btn-insert-ruby', () => this.insertAtSelection('｜《》', 1));
    on('btn-insert-dash', () => this.insertAtSelection('――'));
    on('btn-insert-ellipsis', () => this.insertAtSelection('……'));
    on('btn-font-dec', () => this.changeFontSize(this.currentFontSize - 1));
    on('btn-font-reset', () => this.changeFontSize(15));
    on('btn-font-inc', () => this.changeFontSize(this.currentFontSize + 1));

    window.addEventListener('pointerup', (e) => {
      if (e.button !== 3 && e.button !== 4) return;
      e.preventDefault();
      e.stopPropagation();
      this.cycleTab(e.button === 3 ? 'prev' : 'next');
    });

    listen('open-file-from-os', ({ payload }) => {
      if (typeof payload === 'string' && payload !== '') this.openOrSwitchTab(payload);
    });

    this.editorContainer.addEventListener('contextmenu', (e) => {
      e.preventDefault();
      this.showContextMenu(e).catch((err) => console.error('Context menu failed:', err));
    });
    this.editorContainer.addEventListener(
      'mousedown',
      (e) => {
        if (e.button !== 0) {
          e.preventDefault();
          e.stopPropagation();
        }
      },
      true,
    );
    if (this.currentOs === 'macos') this.editorContainer.addEventListener('mousedown', (e) => this.clickToCaret(e));
  },

  clickToCaret(e) {
    if (e.button !== 0 || e.shiftKey || !this.editorView) return;
    const scroller = this.editorView.scrollDOM.getBoundingClientRect();
    if (e.clientX > scroller.right - 18 || e.clientY > scroller.bottom - 18) return;
    const pos = this.editorView.posAtCoords({ x: e.clientX, y: e.clientY });
    if (pos === null) return;
    this.editorView.dispatch({ selection: EditorSelection.cursor(pos), userEvent: 'select.pointer', scrollIntoView: false });
    window.getSelection()?.removeAllRanges();
  },

  registerWindowListeners() {
    listen('settings-changed', ({ payload }) => this.applySettingsChange(payload));
    window.addEventListener(
      'keydown',
      (e) => {
        if (!this.isAiProcessing || e.key === 'Escape') return;
        e.preventDefault();
        e.stopPropagation();
      },
      true,
    );
    listen('preview-request-update', () => this.sendDataToPreview(true));
    listen('markdown-request-update', () => this.sendDataToMarkdownPreview(this.currentText().length > 50000));
    listen('open-settings', () => this.openSettingsWindow());
    listen('export-request-data', () => this.sendExportData());
    listen('subwindow-toggle-theme', () => this.toggleDarkMode());
    listen('send-content-to-editor', ({ payload }) => {
      const content = payload?.content;
      if (typeof content !== 'string' || content === '') return;
      const name = this.createNewTab('From IP');
      setTimeout(() => {
        // The text goes to the tab it was sent to, even if the user moved on.
        if (this.activeTabPath === name) this.editorView.dispatch({ changes: { from: 0, insert: content } });
        else this.insertIntoTab(name, content);
      }, 50);
    });
    listen('preview-font-size', ({ payload }) => {
      if (payload === 'up') this.changeFontSize(this.currentFontSize + 1);
      else if (payload === 'down') this.changeFontSize(this.currentFontSize - 1);
      else if (payload === 'reset') this.changeFontSize(15);
    });
    listen('request-open-file', async ({ payload }) => {
      if (typeof payload !== 'string') return;
      await this.openOrSwitchTab(payload);
      await this.sendDataToMarkdownPreview(false);
    });
    listen('request-new-tab', ({ payload }) => {
      if (payload && typeof payload === 'object') this.createNewTabWithContent(payload.title, payload.content);
    });
  },

  insertIntoTab(path, content) {
    const tab = this.findTab(path);
    if (!tab) return;
    tab.state = tab.state.update({ changes: { from: 0, insert: content } }).state;
    tab.isDirty = true;
    this.renderSidebar();
  },

  /** Applies a `settings-changed` payload; only the keys present act. The payload is never logged. */
  applySettingsChange(payload) {
    if (!payload || typeof payload !== 'object') return;
    const has = (k) => Object.hasOwn(payload, k);
    const appearance = {};
    for (const k of APPEARANCE_KEYS) if (has(k)) appearance[k] = payload[k];
    if (Object.keys(appearance).length) this.callAppearance(appearance);
    if (has('showAiThinkingOverlay')) {
      this.showAiThinkingOverlay = payload.showAiThinkingOverlay;
      this.updateAiThinkingStyle();
    }
    this.applyCodeSettings(payload);
    if (has('mdHardBreaks')) this.mdHardBreaks = payload.mdHardBreaks;
  },
};
