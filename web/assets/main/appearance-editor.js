// The editor's share of the appearance: two themes, the font and font-size
// themes, the heading styles and the spotlight plugin.
import { EditorView, ViewPlugin, Decoration } from '@codemirror/view';
import { HighlightStyle } from '@codemirror/language';
import { tags } from '@lezer/highlight';
import { SETTINGS } from '../shared/settings-schema.js';
import { spotlightRanges } from './appearance-rules.js';

const contentVars = {
  lineHeight: 'var(--editor-line-height, 1.6)',
  lineBreak: 'var(--editor-line-break, strict)',
  wordBreak: 'var(--editor-word-break, break-all)',
};

const scrollbar = (thumb, hover) => ({
  '.cm-scroller::-webkit-scrollbar': { width: '18px' },
  '.cm-scroller::-webkit-scrollbar-track': { background: 'transparent' },
  '.cm-scroller::-webkit-scrollbar-thumb': {
    background: thumb,
    borderRadius: '9px',
    border: '3px solid transparent',
    backgroundClip: 'content-box',
    minHeight: '40px',
  },
  '.cm-scroller::-webkit-scrollbar-thumb:hover': { background: hover, backgroundClip: 'content-box' },
});

export function defineThemesAndFonts() {
  const text = `var(--editor-text-color, ${SETTINGS.customTextColor.editor})`;
  const lightTheme = EditorView.theme({
    '&': { color: text, backgroundColor: 'var(--editor-bg-color, transparent)', cursor: 'text' },
    '&.cm-focused': { outline: 'none' },
    '.cm-content': { ...contentVars, caretColor: `${text} !important` },
    '.cm-cursor, .cm-dropCursor': { borderLeft: `2px solid ${text} !important` },
    '&.cm-focused .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection': {
      backgroundColor: 'var(--editor-selection-color, rgba(100, 150, 250, 0.3)) !important',
    },
    ...scrollbar('var(--scrollbar-color, rgba(0, 0, 0, 0.2))', 'var(--scrollbar-color, rgba(0, 0, 0, 0.4))'),
  });
  const darkTheme = EditorView.theme(
    {
      '&': { color: '#DDDDDD', backgroundColor: '#333333', cursor: 'text' },
      '&.cm-focused': { outline: 'none' },
      '.cm-content': { ...contentVars, caretColor: '#DDDDDD !important' },
      '.cm-cursor, .cm-dropCursor': { borderLeft: '2px solid #DDDDDD !important' },
      '&.cm-focused .cm-selectionBackground, .cm-selectionBackground, .cm-content ::selection': {
        backgroundColor: 'rgba(100, 100, 100, 0.4) !important',
      },
      ...scrollbar('rgba(255, 255, 255, 0.15)', 'rgba(255, 255, 255, 0.4)'),
    },
    { dark: true },
  );
  const dynamicFontTheme = EditorView.theme({ '.cm-content': { fontFamily: 'var(--dynamic-editor-font) !important' } });
  return { lightTheme, darkTheme, dynamicFontTheme };
}

export const createFontSizeTheme = (n) =>
  EditorView.theme({ '&': { fontSize: `${n}pt` }, '.cm-gutters': { fontSize: `${n}pt` } });

export const lightHighlightStyle = HighlightStyle.define([
  { tag: tags.heading, fontWeight: 'bold', color: `var(--heading-color, ${SETTINGS.customHeadingColor.editor})` },
]);
export const darkHighlightStyle = HighlightStyle.define([{ tag: tags.heading, fontWeight: 'bold', color: '#82AAFF' }]);

const unfocused = Decoration.mark({ class: 'cm-unfocused' });

function spotlightDecorations(view) {
  const doc = view.state.doc;
  const cursorLine = doc.lineAt(view.state.selection.main.from).number - 1;
  const ranges = spotlightRanges(doc.lines, (i) => doc.line(i + 1), cursorLine, doc.length);
  return Decoration.set(ranges.map(([from, to]) => unfocused.range(from, to)));
}

/** The spotlight plugin; with the flag off it decorates nothing. */
export function createSpotlightPlugin(enabled) {
  return ViewPlugin.fromClass(
    class {
      constructor(view) {
        this.decorations = enabled ? spotlightDecorations(view) : Decoration.none;
      }
      update(u) {
        if (enabled && (u.docChanged || u.selectionSet || u.viewportChanged)) this.decorations = spotlightDecorations(u.view);
      }
    },
    { decorations: (p) => p.decorations },
  );
}

let built = null;

/** The two editor themes and the font theme, made once for the page. */
export const editorThemes = () => (built ??= defineThemesAndFonts());
