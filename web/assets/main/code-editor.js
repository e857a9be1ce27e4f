// Code mode's editor: a dark code editor with its own languages, keys and
// font. Loaded when code mode is first switched on.
import { EditorView, keymap, lineNumbers, scrollPastEnd, drawSelection } from '@codemirror/view';
import { EditorSelection } from '@codemirror/state';
import { history, historyKeymap, indentMore, insertTab, insertNewlineAndIndent, defaultKeymap, selectAll } from '@codemirror/commands';
import { search, searchKeymap } from '@codemirror/search';
import { indentUnit, bracketMatching, foldGutter, foldKeymap, indentOnInput, syntaxHighlighting, HighlightStyle, indentRange } from '@codemirror/language';
import { html } from '@codemirror/lang-html';
import { css } from '@codemirror/lang-css';
import { javascript } from '@codemirror/lang-javascript';
import { markdown } from '@codemirror/lang-markdown';
import { tags as t } from '@lezer/highlight';
import { onEditorUpdate } from './status.js';
import { runAiCompletion } from './ai-actions.js';

export const tokyoNightPalette = {
  foreground: '#a9b1d6', cursor: '#c0caf5', comment: '#565f89', keyword: '#bb9af7', variable: '#c0caf5',
  string: '#9ece6a', number: '#ff9e64', tag: '#f7768e', function: '#7aa2f7', operator: '#89ddff',
};

const p = tokyoNightPalette;
const tokyoNightBaseTheme = EditorView.theme(
  {
    '&': { color: p.foreground, backgroundColor: 'transparent' },
    '.cm-gutters': { borderRight: 'none' },
    '.cm-cursor, .cm-dropCursor': { borderLeftColor: p.cursor },
    '&.cm-focused .cm-cursor': { borderLeftColor: p.cursor },
    '&.cm-focused .cm-matchingBracket, .cm-matchingBracket': {
      backgroundColor: 'rgba(0, 255, 65, 0.2)', color: '#00FF41 !important',
      textShadow: '0 0 8px rgba(0, 255, 65, 0.9), 0 0 15px rgba(0, 255, 65, 0.4) !important', fontWeight: 'bold',
      outline: '1px solid rgba(0, 255, 65, 0.5)',
    },
    '&.cm-focused .cm-nonmatchingBracket, .cm-nonmatchingBracket': {
      backgroundColor: 'rgba(255, 0, 0, 0.2)', color: '#FF0000 !important', textShadow: '0 0 8px #FF0000 !important',
    },
  },
  { dark: true },
);
const tokyoNightHighlightStyle = HighlightStyle.define([
  { tag: t.keyword, color: p.keyword },
  { tag: [t.name, t.deleted, t.character, t.propertyName, t.macroName], color: p.variable },
  { tag: [t.function(t.variableName), t.labelName], color: p.function },
  { tag: [t.color, t.constant(t.name), t.standard(t.name)], color: p.number },
  { tag: [t.definition(t.name), t.separator], color: p.foreground },
  { tag: [t.typeName, t.className, t.number, t.changed, t.annotation, t.modifier, t.self, t.namespace], color: p.number },
  { tag: [t.operator, t.operatorKeyword, t.url, t.escape, t.regexp, t.special(t.string)], color: p.operator },
  { tag: [t.meta, t.comment], color: p.comment, fontStyle: 'italic' },
  { tag: t.strong, fontWeight: 'bold' },
  { tag: t.emphasis, fontStyle: 'italic' },
  { tag: t.link, color: p.comment, textDecoration: 'underline' },
  { tag: t.heading, fontWeight: 'bold', color: p.tag },
  { tag: [t.atom, t.bool, t.special(t.variableName)], color: p.keyword },
  { tag: [t.processingInstruction, t.string, t.inserted], color: p.string },
  { tag: t.tagName, color: p.tag },
]);
const tokyoNightOverrides = EditorView.theme({
  '&': { backgroundColor: 'transparent !important', cursor: 'text !important', outline: 'none !important' },
  '.cm-gutters': { backgroundColor: 'rgba(26, 27, 38, 1) !important', border: 'none', color: '#565f89' },
  '.cm-scroller::-webkit-scrollbar': { width: '18px' },
  '.cm-scroller::-webkit-scrollbar-track': { background: 'transparent' },
  '.cm-scroller::-webkit-scrollbar-thumb': {
    background: 'rgba(105, 200, 255, 0.15)', borderRadius: '9px', border: '3px solid transparent', backgroundClip: 'content-box', minHeight: '40px',
  },
  '.cm-scroller::-webkit-scrollbar-thumb:hover': { background: 'rgba(105, 200, 255, 0.4)', backgroundClip: 'content-box' },
  '&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection': {
    backgroundColor: 'rgba(100, 150, 255, 0.4) !important',
  },
});
export const tokyoNightCustomTheme = [tokyoNightBaseTheme, syntaxHighlighting(tokyoNightHighlightStyle), tokyoNightOverrides];

const codeFamily = (family) => (family === 'default' ? 'monospace' : `"${family}", monospace`);

// Languages that get a script file of their own, loaded when first used.
const lazyLanguages = {
  rust: () => import('@codemirror/lang-rust').then((m) => m.rust()),
  python: () => import('@codemirror/lang-python').then((m) => m.python()),
};

export async function languageFor(name) {
  if (lazyLanguages[name]) return lazyLanguages[name]();
  if (name === 'javascript' || name === 'typescript') return javascript({ typescript: true });
  if (name === 'markdown') return markdown();
  if (name === 'css') return css();
  return html();
}

const tabOrIndent = (view) => (view.state.selection.ranges.some((r) => !r.empty) ? indentMore(view) : insertTab(view));
const toStart = (view) => (view.dispatch({ selection: EditorSelection.cursor(0), effects: EditorView.scrollIntoView(0, { y: 'start' }) }), true);
const toEnd = (view) => {
  const end = view.state.doc.length;
  view.dispatch({ selection: EditorSelection.cursor(end), effects: EditorView.scrollIntoView(end, { y: 'center' }) });
  return true;
};

export function createCodeFontTheme(app) {
  console.log(`Creating Code Font Theme: ${app.state.codeFontFamily}, ${app.state.codeFontSize}`);
  const family = `${codeFamily(app.state.codeFontFamily)} !important`;
  return EditorView.theme({
    '&': { fontSize: `${app.state.codeFontSize}pt !important`, fontFamily: family },
    '.cm-content, .cm-scroller': { fontFamily: family },
  });
}

export function updateCodeFontCss(app) {
  document.body.style.setProperty('--code-font-family', codeFamily(app.state.codeFontFamily));
}

export function createCodeExtensions(app) {
  const list = [
    tokyoNightCustomTheme,
    lineNumbers(),
    indentUnit.of('    '),
    bracketMatching(),
    history(),
    keymap.of([...historyKeymap, ...searchKeymap]),
    scrollPastEnd(),
    EditorView.updateListener.of((u) => onEditorUpdate(app, u)),
    app.compartments.language.of([]),
    app.compartments.codeFont.of(createCodeFontTheme(app)),
  ];
  if (app.state.currentOs === 'macos') list.push(drawSelection(), keymap.of([{ key: 'Mod-a', run: selectAll }]));
  if (app.codeExtras) {
    const { auto } = app.codeExtras;
    list.push(
      search({ top: true, scrollToMatch: (range) => EditorView.scrollIntoView(range, { y: 'center' }) }),
      foldGutter(),
      indentOnInput(),
      auto.closeBrackets(),
      auto.autocompletion(),
      keymap.of([
        ...defaultKeymap, ...foldKeymap, ...auto.closeBracketsKeymap, ...auto.completionKeymap,
        { key: 'Tab', run: tabOrIndent },
        { key: 'Enter', run: insertNewlineAndIndent },
        { key: 'Mod-ArrowUp', run: toStart },
        { key: 'Mod-ArrowDown', run: toEnd },
        { key: 'Alt-Enter', run: () => (runAiCompletion(app), true) },
      ]),
    );
  }
  if (app.state.codeLineWrap) list.push(EditorView.lineWrapping);
  return list;
}

export async function getLanguageSupport(app) {
  console.log(`Loading language support for: ${app.state.codeLanguage}`);
  const support = await languageFor(app.state.codeLanguage);
  if (app.state.isCodeMode && app.editorView) app.editorView.dispatch({ effects: app.compartments.language.reconfigure(support) });
}

export function formatCode(app) {
  const view = app.editorView;
  if (!view) return;
  const changes = indentRange(view.state, 0, view.state.doc.length);
  if (!changes.empty) view.dispatch({ changes });
}
