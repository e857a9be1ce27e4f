// The editor view's extension set: prose or code, rebuilt when a mode or a
// look that the extensions carry changes.
import { EditorState } from '@codemirror/state';
import { createEditorExtensions } from './editor-extensions.js';
import { codeExtensions } from './code-mode.js';

/** The extension set of the current mode. */
export function currentExtensions(app, docLength = app.editorView?.state.doc.length ?? 0) {
  return app.state.isCodeMode ? codeExtensions(app) : createEditorExtensions(app, docLength);
}

export function newEditorState(app, doc = '') {
  return EditorState.create({ doc, extensions: [app.compartments.main.of(currentExtensions(app, doc.length))] });
}

export function rebuildExtensions(app) {
  if (app.editorView) app.editorView.dispatch({ effects: app.compartments.main.reconfigure(currentExtensions(app)) });
}
