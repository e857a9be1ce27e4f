// The editor view's extension set: prose or code, rebuilt when a mode or a
// look that the extensions carry changes.
import { EditorState, Text } from '@codemirror/state';
import { createEditorExtensions } from './editor-extensions.js';
import { codeExtensions } from './code-mode.js';

/** The extension set of the current mode. */
export function currentExtensions(app, docLength = app.editorView?.state.doc.length ?? 0) {
  return app.state.isCodeMode ? codeExtensions(app) : createEditorExtensions(app, docLength);
}

/**
 * The editor's text of a string. The editor splits a string at "\r\n", "\r"
 * and "\n" with a regular expression; a text without "\r" has the same lines
 * split at "\n" alone, which takes a fraction of the time for a long book.
 */
export const textOf = (doc) => (doc.indexOf('\r') < 0 ? Text.of(doc.split('\n')) : doc);

export function newEditorState(app, doc = '') {
  return EditorState.create({ doc: textOf(doc), extensions: [app.compartments.main.of(currentExtensions(app, doc.length))] });
}

export function rebuildExtensions(app) {
  if (app.editorView) app.editorView.dispatch({ effects: app.compartments.main.reconfigure(currentExtensions(app)) });
}
