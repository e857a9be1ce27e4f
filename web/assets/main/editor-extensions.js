// The prose editor's extension set. Themes, fonts, highlight styles and the
// spotlight come from the appearance module.
import { EditorView, keymap, scrollPastEnd, drawSelection } from '@codemirror/view';
import { EditorSelection, Prec } from '@codemirror/state';
import { history, historyKeymap, indentMore, insertTab, insertNewline, selectAll } from '@codemirror/commands';
import { search, searchKeymap } from '@codemirror/search';
import { syntaxHighlighting, StreamLanguage } from '@codemirror/language';
import { createFontSizeTheme, createSpotlightPlugin, darkHighlightStyle, editorThemes, lightHighlightStyle } from './appearance-editor.js';
import { onEditorUpdate } from './status.js';
import { runAiCompletion, runAiMissingLink } from './ai-actions.js';

const tabOrIndent = (view) => (view.state.selection.ranges.some((r) => !r.empty) ? indentMore(view) : insertTab(view));
const toDocStart = (view) => {
  view.dispatch({ selection: EditorSelection.cursor(0), effects: EditorView.scrollIntoView(0, { y: 'start' }) });
  return true;
};
const toDocEnd = (view) => {
  const end = view.state.doc.length;
  view.dispatch({ selection: EditorSelection.cursor(end), effects: EditorView.scrollIntoView(end, { y: 'center' }) });
  return true;
};

// The Markdown parser re-reads every top-level block of the document on each
// edit, some 25 ms a keystroke in a 5 MB novel. Past this length (UTF-16
// units) the prose editor marks heading lines one by one instead, which costs
// the same at any length; the only styling prose gets is that of headings.
export const LARGE_DOCUMENT = 1_000_000;

function headingToken(stream) {
  const heading = stream.sol() && stream.match(/^#+\s+\S/, false);
  stream.skipToEnd();
  return heading ? 'heading' : null;
}
const headingLines = StreamLanguage.define({ name: 'markdown', token: headingToken });

// Until the Markdown language has loaded, a shorter document has its
// headings marked the same way, under a language of its own so that the
// switch at LARGE_DOCUMENT does not take it for the long one's.
const headingLinesUntilMarkdown = StreamLanguage.define({ name: 'markdown', token: headingToken });

// The Markdown language (with the HTML, CSS and JavaScript grammars it
// nests, a third of the page's script) is loaded on first need: a page
// started with a long book never needs it.
let markdownProse = null;
let markdownLoad = null;

/**
 * Loads the Markdown language; once it is there, an editor showing a
 * shorter document under the stand-in gets it. Resolves when it is loaded.
 */
export function loadProseMarkdown(app) {
  markdownLoad ??= import('@codemirror/lang-markdown').then(
    ({ markdown, markdownLanguage }) => {
      markdownProse = markdown({ base: markdownLanguage });
    },
    (err) => console.error('[loadProseMarkdown]', err),
  );
  return markdownLoad.then(() => {
    const view = app.editorView;
    const slot = app.compartments.proseLanguage;
    if (markdownProse && view && slot.get(view.state) === headingLinesUntilMarkdown)
      view.dispatch({ effects: slot.reconfigure(markdownProse) });
  });
}

/**
 * The prose language for a document of this length. An empty one (the
 * editor before the first tab, a new tab) loads Markdown when it is first
 * written in.
 */
export function proseLanguage(app, docLength) {
  if (docLength > LARGE_DOCUMENT) return headingLines;
  if (markdownProse) return markdownProse;
  if (docLength > 0) loadProseMarkdown(app);
  return headingLinesUntilMarkdown;
}

/** Whether the prose language in `compartment` of `state` is the stand-in for Markdown still to load. */
export const awaitsMarkdown = (state, compartment) => compartment.get(state) === headingLinesUntilMarkdown;

/** Whether the prose language in `compartment` of `state` is the line-by-line heading marker. */
export const marksHeadingLines = (state, compartment) => compartment.get(state) === headingLines;

/** The prose editor's extensions, read from the page's state at the moment of the call. */
export function createEditorExtensions(app, docLength = 0) {
  const { state } = app;
  const dark = state.isDarkMode;
  const themes = editorThemes();
  const list = [
    history(),
    keymap.of([
      ...historyKeymap,
      ...searchKeymap,
      { key: 'Tab', run: tabOrIndent },
      { key: 'Enter', run: insertNewline },
      { key: 'Mod-ArrowUp', run: toDocStart },
      { key: 'Mod-ArrowDown', run: toDocEnd },
      { key: 'Shift-Alt-Enter', run: () => (runAiMissingLink(app), true) },
      { key: 'Alt-Enter', run: () => (runAiCompletion(app), true) },
    ]),
    EditorView.lineWrapping,
    app.compartments.proseLanguage.of(proseLanguage(app, docLength)),
    search({ top: true, scrollToMatch: (range) => EditorView.scrollIntoView(range, { y: 'center' }) }),
    dark ? themes.darkTheme : themes.lightTheme,
    themes.dynamicFontTheme,
    createFontSizeTheme(state.currentFontSize),
    EditorView.updateListener.of((u) => onEditorUpdate(app, u)),
    scrollPastEnd(),
    syntaxHighlighting(dark ? darkHighlightStyle : lightHighlightStyle),
    createSpotlightPlugin(state.isSpotlightMode),
  ];
  if (state.currentOs === 'macos') list.push(drawSelection(), Prec.high(keymap.of([{ key: 'Mod-a', run: selectAll }])));
  return list;
}
