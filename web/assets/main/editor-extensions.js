// The prose editor's extension set. Themes, fonts, highlight styles and the
// spotlight come from the appearance module.
import { EditorView, keymap, scrollPastEnd, drawSelection } from '@codemirror/view';
import { EditorSelection, Prec } from '@codemirror/state';
import { history, historyKeymap, indentMore, insertTab, insertNewline, selectAll } from '@codemirror/commands';
import { search, searchKeymap } from '@codemirror/search';
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { syntaxHighlighting } from '@codemirror/language';
import { createSpotlightPlugin } from './appearance-editor.js';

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

/** The prose editor's extensions, read from the app's fields at the moment of the call. */
export function createEditorExtensions(app) {
  const dark = app.isDarkMode;
  const list = [
    history(),
    keymap.of([
      ...historyKeymap,
      ...searchKeymap,
      { key: 'Tab', run: tabOrIndent },
      { key: 'Enter', run: insertNewline },
      { key: 'Mod-ArrowUp', run: toDocStart },
      { key: 'Mod-ArrowDown', run: toDocEnd },
      { key: 'Shift-Alt-Enter', run: () => (app.runAiMissingLink(), true) },
      { key: 'Alt-Enter', run: () => (app.runAiCompletion(), true) },
    ]),
    EditorView.lineWrapping,
    markdown({ base: markdownLanguage }),
    search({ top: true, scrollToMatch: (range) => EditorView.scrollIntoView(range, { y: 'center' }) }),
    dark ? app.darkTheme : app.lightTheme,
    app.dynamicFontTheme,
    app.createFontSizeTheme(app.currentFontSize),
    EditorView.updateListener.of((u) => app.onEditorUpdate(u)),
    scrollPastEnd(),
    syntaxHighlighting(dark ? app.darkHighlightStyle : app.lightHighlightStyle),
    createSpotlightPlugin(app.isSpotlightMode),
  ];
  if (app.currentOs === 'macos') list.push(drawSelection(), Prec.high(keymap.of([{ key: 'Mod-a', run: selectAll }])));
  return list;
}
