// The prose editor's extension set and its base themes.
import { EditorView, keymap, scrollPastEnd, drawSelection, ViewPlugin, Decoration } from '@codemirror/view';
import { EditorSelection, Prec } from '@codemirror/state';
import { history, historyKeymap, indentMore, insertTab, insertNewline, selectAll } from '@codemirror/commands';
import { search, searchKeymap } from '@codemirror/search';
import { markdown, markdownLanguage } from '@codemirror/lang-markdown';
import { HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { tags as t } from '@lezer/highlight';

const baseTheme = (dark) =>
  EditorView.theme(
    {
      '&': { height: '100%', backgroundColor: 'transparent', color: dark ? '#d7d3cc' : 'var(--editor-text-color, #1e1e1e)' },
      '&.cm-focused': { outline: 'none' },
      '.cm-scroller': { fontFamily: 'inherit', lineHeight: 'var(--editor-line-height, 1.6)' },
      '.cm-content': {
        maxWidth: 'var(--editor-max-width, 80em)',
        margin: '0 auto',
        padding: '32px var(--editor-padding-x, 10px) 40vh',
        caretColor: dark ? '#e8c07a' : '#8a5a12',
        lineBreak: 'var(--editor-line-break, strict)',
        wordBreak: 'var(--editor-word-break, break-all)',
      },
      '.cm-cursor, .cm-dropCursor': { borderLeftColor: dark ? '#e8c07a' : '#8a5a12', borderLeftWidth: '2px' },
      '&.cm-focused > .cm-scroller > .cm-selectionLayer .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection':
        { backgroundColor: dark ? 'rgba(120, 150, 230, 0.35)' : 'var(--editor-selection-color, rgba(100, 150, 250, 0.3))' },
      '.cm-panels': { backgroundColor: dark ? '#23262e' : '#f4f1ea', color: 'inherit', borderColor: 'transparent' },
      '.cm-panels.cm-panels-top': { borderBottom: dark ? '1px solid #3a3e48' : '1px solid #ddd6c8' },
      '.cm-searchMatch': { backgroundColor: dark ? 'rgba(232, 192, 122, 0.25)' : 'rgba(255, 200, 90, 0.4)' },
      '.cm-searchMatch-selected': { backgroundColor: dark ? 'rgba(232, 192, 122, 0.5)' : 'rgba(255, 160, 40, 0.5)' },
      '.cm-spotlight-dim': { opacity: '0.28' },
    },
    { dark },
  );

export const lightTheme = baseTheme(false);
export const darkTheme = baseTheme(true);

const headingStyle = (color) =>
  HighlightStyle.define([
    { tag: t.heading, fontWeight: 'bold', color },
    { tag: t.heading1, fontWeight: 'bold', fontSize: '1.3em', color },
    { tag: t.heading2, fontWeight: 'bold', fontSize: '1.15em', color },
    { tag: t.strong, fontWeight: 'bold' },
    { tag: t.emphasis, fontStyle: 'italic' },
    { tag: t.strikethrough, textDecoration: 'line-through' },
    { tag: t.link, textDecoration: 'underline' },
    { tag: [t.processingInstruction, t.meta], opacity: '0.55' },
    { tag: t.quote, fontStyle: 'italic', opacity: '0.85' },
    { tag: t.monospace, fontFamily: 'monospace' },
  ]);
export const lightHighlightStyle = headingStyle('var(--heading-color, #0550AE)');
export const darkHighlightStyle = headingStyle('#8ab4f8');

export const fontSizeTheme = (size) =>
  EditorView.theme({ '&': { fontSize: `${size}pt` }, '.cm-gutters': { fontSize: `${size}pt` } });

/** Dims every line but the caret's while spotlight is on. */
export const spotlightPlugin = (enabled) =>
  ViewPlugin.fromClass(
    class {
      constructor(view) {
        this.decorations = this.build(view);
      }
      update(u) {
        if (u.docChanged || u.selectionSet || u.viewportChanged) this.decorations = this.build(u.view);
      }
      build(view) {
        if (!enabled) return Decoration.none;
        const caretLine = view.state.doc.lineAt(view.state.selection.main.head).number;
        const dim = Decoration.line({ class: 'cm-spotlight-dim' });
        const ranges = [];
        for (const { from, to } of view.visibleRanges) {
          for (let pos = from; pos <= to; ) {
            const line = view.state.doc.lineAt(pos);
            if (line.number !== caretLine) ranges.push(dim.range(line.from));
            pos = line.to + 1;
          }
        }
        return Decoration.set(ranges);
      }
    },
    { decorations: (v) => v.decorations },
  );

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
    app.dynamicFontTheme ?? [],
    fontSizeTheme(app.currentFontSize),
    EditorView.updateListener.of((u) => app.onEditorUpdate(u)),
    scrollPastEnd(),
    syntaxHighlighting(dark ? app.darkHighlightStyle : app.lightHighlightStyle),
    spotlightPlugin(app.isSpotlightMode),
  ];
  if (app.currentOs === 'macos') list.push(drawSelection(), Prec.high(keymap.of([{ key: 'Mod-a', run: selectAll }])));
  return list;
}
