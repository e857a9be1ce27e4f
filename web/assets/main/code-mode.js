// Code mode's switch and settings. The code editor itself (themes, languages,
// keys) is a module of its own, loaded the first time code mode comes on:
// the prose editor's first paint does not wait for it.
import { takeCodeSettings } from './state.js';
import { rebuildExtensions } from './editor.js';
import { toggleDarkMode } from './view-modes.js';

let codeEditor = null;

async function loadCodeEditor(app) {
  if (!codeEditor) {
    console.log('Lazy loading code extras...');
    const [editor, lang, auto] = await Promise.all([import('./code-editor.js'), import('@codemirror/language'), import('@codemirror/autocomplete')]);
    app.codeExtras = { lang, auto };
    codeEditor = editor;
  }
  return codeEditor;
}

/** The code editor's extensions; only asked for while code mode is on, so after the load. */
export const codeExtensions = (app) => codeEditor.createCodeExtensions(app);

export async function toggleCodeMode(app) {
  app.state.codeModeSwitching = true;
  try {
    if (!app.state.isCodeMode) {
      console.log('Switching to Code Mode...');
      if (!app.state.isDarkMode) {
        await toggleDarkMode(app);
        app.state.wasLightModeBeforeCode = true;
      } else app.state.wasLightModeBeforeCode = false;
      const code = await loadCodeEditor(app);
      app.state.isCodeMode = true;
      rebuildExtensions(app);
      code.updateCodeFontCss(app);
      await code.getLanguageSupport(app);
      document.body.classList.add('code-mode');
    } else {
      console.log('Switching back to Text Mode...');
      app.state.isCodeMode = false;
      rebuildExtensions(app);
      if (app.state.wasLightModeBeforeCode) {
        await toggleDarkMode(app);
        app.state.wasLightModeBeforeCode = false;
      }
      document.body.classList.remove('code-mode');
    }
  } finally {
    app.state.codeModeSwitching = false;
  }
}

export function formatCode(app) {
  if (app.state.isCodeMode) codeEditor.formatCode(app);
}

/** A switched tab: code mode takes the language its file name names. */
export function codeModeFollowsTab(app, lang) {
  if (!app.state.isCodeMode) {
    document.body.classList.remove('code-mode');
    return;
  }
  if (lang) {
    app.store?.set('codeLanguage', lang).catch(() => {});
    console.log('Auto-detected language: ', lang);
  }
  codeEditor.getLanguageSupport(app);
  document.body.classList.add('code-mode');
  codeEditor.updateCodeFontCss(app);
}

export function applyCodeSettings(app, payload) {
  const changed = takeCodeSettings(app.state, payload);
  if (!app.state.isCodeMode) return;
  if (changed.language) codeEditor.getLanguageSupport(app);
  if (changed.wrap) rebuildExtensions(app);
  if (app.editorView) {
    app.editorView.dispatch({ effects: app.compartments.codeFont.reconfigure(codeEditor.createCodeFontTheme(app)) });
    codeEditor.updateCodeFontCss(app);
  }
}
