// The main window's page object: its state, start-up and settings.
import { EditorView } from '@codemirror/view';
import { EditorState, Compartment } from '@codemirror/state';
import { invoke } from '../shared/host.js';
import { type as osType } from '../shared/os.js';
import { load as loadStore } from '../shared/store.js';
import { currentWindow } from '../shared/window.js';
import { readSettings, settingsWrites } from './settings-keys.js';
import { isVirtualPath } from './paths.js';
import { createEditorExtensions } from './editor-extensions.js';
import { defineThemesAndFonts, createFontSizeTheme, lightHighlightStyle, darkHighlightStyle } from './appearance-editor.js';
import { FONT_LIST } from './appearance-rules.js';
import { applyAppearance } from './appearance.js';
import { initAmbience } from './ambience.js';
import { tabOps } from './tabs.js';
import { sidebarOps } from './sidebar.js';
import { statusOps } from './status.js';
import { eventOps } from './events.js';
import { menuOps } from './menus.js';
import { windowOps } from './window-ops.js';
import { previewOps } from './previews.js';
import { codeModeOps } from './code-mode.js';
import { viewModeOps } from './view-modes.js';
import { launcherOps } from './launchers.js';
import { aiOps } from './ai-actions.js';

export class EditorApp {
  static create() {
    const app = new EditorApp();
    globalThis.__editorApp = app;
    app.ready = app.initialize().catch((e) => console.error('Start-up failed:', e));
    return app;
  }

  constructor() {
    this.store = null;
    this.editorView = null;
    this.openTabs = [];
    this.activeTabPath = null;
    this.activeFileHeadings = [];
    this.recentFiles = [];
    this.currentOs = null;
    this.isLoading = false;
    this.fileListContainer = document.getElementById('file-list-container');
    this.outlineControls = document.querySelector('.outline-controls');
    this.outlineControls2 = document.querySelector('.outline-controls-2');
    this.outlineContainer = document.getElementById('outline-container');
    this.editorContainer = document.getElementById('editor-container');
    this.statusBar = document.getElementById('status-bar');
    this.mainCompartment = new Compartment();

    this.isDarkMode = false;
    this.isZenMode = false;
    this.currentFontIndex = 1;
    this.currentFontSize = 15;
    this.fontClassNames = ['font-serif', 'font-sans-serif', 'font-monospace'];
    this.isSpotlightMode = false;
    this.isSimpleFullscreen = false;
    this.editorMaxWidth = '80';
    this.editorPaddingX = 10;
    this.editorLineHeight = 1.6;
    this.editorLineBreak = 'strict';
    this.editorWordBreak = 'break-all';
    this.userFontFamily = 'default';
    this.editorAlign = 'center';
    this.editorBlur = 0;
    this.customTextColor = '#1e1e1e';
    this.customUiTextColor = '#1e1e1e';
    this.customEditorBg = 'rgba(255, 255, 255, 0)';
    this.customWindowBg = '#ffffff';
    this.customSelectionColor = 'rgba(100, 150, 250, 0.3)';
    this.customScrollbarColor = 'rgba(0, 0, 0, 0.2)';
    this.customHeadingColor = '#0550AE';
    this.enableGlow = false;
    this.glowColor = 'rgba(0, 50, 255, 0.5)';
    this.glowRadius = 5;
    this.useUiBg = false;
    this.userBackgroundImagePath = '';

    this.isTypeSoundEnabled = false;
    this.audioContext = null;
    this.typeSoundBuffer = null;
    this.userBgmPath = '';
    this.bgmElement = null;
    this.bgmContext = null;
    this.bgmBuffer = null;
    this.bgmSource = null;
    this.isBgmPlaying = false;
    this.isSnowing = false;
    this.stopSnowing = null;

    this.isCodeMode = false;
    this.currentCodeLanguage = 'html';
    this.wasLightModeBeforeCode = false;
    this.codeFontFamily = 'default';
    this.codeFontSize = 10;
    this.codeLineWrap = false;
    this.codeExtras = null;
    this.isCodeExtrasLoaded = false;
    this.languageCompartment = new Compartment();
    this.codeFontCompartment = new Compartment();
    this.proseLanguageCompartment = new Compartment();
    this.tokyoNightCustomTheme = null;

    this.mdHardBreaks = false;
    this.mainAiApi = 'gemini';
    this.showAiThinkingOverlay = true;
    this.isAiProcessing = false;
    this.aiAbortController = null;
    this.aiThinkingMode = '';

    // Tabs made with content stay virtual until saved under a chosen path.
    this.contentTabNames = new Set();
    // Reads in flight, by path, so two opens of one file make one tab.
    this.pendingOpens = new Map();
  }

  defineThemesAndFonts() {
    Object.assign(this, defineThemesAndFonts());
    this.lightHighlightStyle = lightHighlightStyle;
    this.darkHighlightStyle = darkHighlightStyle;
    this.createFontSizeTheme = createFontSizeTheme;
    this.fontList = FONT_LIST;
  }

  createEditorExtensions(docLength = this.editorView?.state.doc.length ?? 0) {
    return createEditorExtensions(this, docLength);
  }

  /** The extension set of the current mode. */
  currentExtensions(docLength) {
    return this.isCodeMode ? this.createCodeExtensions() : this.createEditorExtensions(docLength);
  }

  newEditorState(doc = '') {
    return EditorState.create({ doc, extensions: [this.mainCompartment.of(this.currentExtensions(doc.length))] });
  }

  rebuildExtensions() {
    if (this.editorView) this.editorView.dispatch({ effects: this.mainCompartment.reconfigure(this.currentExtensions()) });
  }

  isVirtualPath(path) {
    return isVirtualPath(path, this.contentTabNames);
  }

  sessionPaths() {
    return this.openTabs.map((t) => t.path).filter((p) => !this.isVirtualPath(p));
  }

  async initialize() {
    this.currentOs = osType();
    if (!this.editorContainer || !this.fileListContainer || !this.outlineControls || !this.outlineControls2 || !this.outlineContainer) {
      console.error('Fatal Error: A required UI container was not found.');
      return;
    }
    this.defineThemesAndFonts();
    this.editorView = new EditorView({
      state: EditorState.create({ doc: '', extensions: [this.mainCompartment.of(this.createEditorExtensions())] }),
      parent: this.editorContainer,
    });
    this.initMainAiSelector();
    this.setupEventListeners();
    this.updateStatusBar(this.editorView);
    setInterval(() => this.updateStatusBarTimeOnly(), 1000);

    this.store = await loadStore('.settings.dat');

    let startFile = await invoke('get_initial_file');
    if (!startFile && this.currentOs === 'macos') {
      try {
        startFile = await invoke('get_mac_file_event');
      } catch (e) {
        console.error('get_mac_file_event failed:', e);
      }
    }

    const session = await this.loadSettings();

    this.rebuildExtensions();
    this.updateFontSettings();
    document.body.classList.toggle('dark-mode', this.isDarkMode);
    document.getElementById('btn-typesound')?.classList.toggle('enabled', this.isTypeSoundEnabled);
    document.getElementById('btn-spotlight')?.classList.toggle('enabled', this.isSpotlightMode);
    this.updateBackground();
    if (this.isTypeSoundEnabled) this.initializeTypeSound();
    try {
      initAmbience(this);
    } catch (e) {
      console.error('Ambience failed to start:', e);
    }

    this.registerWindowListeners();

    if (typeof startFile === 'string' && startFile !== '') {
      await this.openOrSwitchTab(startFile);
    } else if (session.length > 0) {
      for (const path of session) await this.openOrSwitchTab(path);
    } else {
      this.createNewTab();
    }
    if (this.openTabs.length === 0) this.createNewTab();

    await currentWindow().show();
    this.started = true;
  }

  async loadSettings() {
    this.isLoading = true;
    try {
      const { loaded, session } = await readSettings((k) => this.store.get(k), this);
      this.updateAiThinkingStyle();
      this.callAppearance(loaded);
      this.updateZenModeUI();
      return session;
    } finally {
      this.isLoading = false;
    }
  }

  callAppearance(keys) {
    try {
      applyAppearance(keys, this);
    } catch (e) {
      console.error('Appearance failed:', e);
    }
  }

  async saveSettings() {
    if (this.isLoading || !this.store) return true;
    try {
      for (const [key, value] of settingsWrites(this, this.sessionPaths())) await this.store.set(key, value);
      await this.store.save();
      return true;
    } catch (e) {
      console.error('Settings save failed:', e);
      return false;
    }
  }

  /** A native command, through one place so the callers are easy to follow. */
  invokeCommand(name, args = {}) {
    return invoke(name, args);
  }
}

Object.assign(
  EditorApp.prototype,
  tabOps, sidebarOps, statusOps, eventOps, menuOps, windowOps, previewOps, codeModeOps, viewModeOps, launcherOps, aiOps,
);
