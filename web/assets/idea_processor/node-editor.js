// The node editor pane: one node's text in a text area at the left of the
// board. The text belongs to the node from the commit on (close, or a switch
// to another node); keys typed in it never reach the board.
import { board, setClickGuard, setEditing, setNodeEditor } from './state.js';
import { findNode, redraw } from './model.js';
import { recordHistory } from './history.js';
import { renderOutlinePane } from './outline.js';

export const DEFAULT_PLACEHOLDER = '＜ここに本文を入力＞';
const CLICK_GUARD_MS = 200;
// Template completion belongs to the AI actions; the page hands it in (the
// AI modules import this one's neighbours, so no import back).
let completeTemplate = () => {};
export const useTemplateCompletion = (fn) => {
  completeTemplate = fn;
};
const $ = (id) => document.getElementById(id);
const area = () => $('ip-content-editor');

/** Stores the pane's text into its node when it differs; one history step. */
export function commitNodeEditor() {
  if (!board.editingNodeId) return;
  const node = findNode(board.editingNodeId);
  if (!node) return;
  const text = area().value;
  if (text === (node.getAttr('contentText') ?? '')) return;
  node.setAttr('contentText', text);
  recordHistory('Node content changed');
  renderOutlinePane();
}

export function handleNodeEditorKey(e) {
  e.stopPropagation();
  // Keys that belong to an input-method composition are the composition's.
  if (e.isComposing || e.keyCode === 229) return;
  const ctrl = e.ctrlKey || e.metaKey;
  const key = String(e.key).toLowerCase();
  if (ctrl && e.shiftKey && key === 'f') {
    e.preventDefault();
    completeTemplate();
  } else if (key === 'escape' || (ctrl && key === 'enter')) {
    e.preventDefault();
    closeNodeEditor();
  }
}

export function openNodeEditor(node) {
  setEditing(true);
  if (board.editingNodeId) commitNodeEditor();
  setNodeEditor(node.id());
  const a = area();
  a.placeholder = node.getAttr('placeholder') || DEFAULT_PLACEHOLDER;
  a.value = node.getAttr('contentText') ?? '';
  $('ip-editor-pane').classList.remove('hidden');
  a.focus();
  a.setSelectionRange(a.value.length, a.value.length);
  a.removeEventListener('keydown', handleNodeEditorKey);
  a.addEventListener('keydown', handleNodeEditorKey);
}

export function closeNodeEditor() {
  commitNodeEditor();
  const a = area();
  $('ip-editor-pane').classList.add('hidden');
  window.getSelection()?.removeAllRanges();
  a.blur();
  setNodeEditor(null);
  setEditing(false);
  setClickGuard(CLICK_GUARD_MS);
  board.container.focus();
  a.removeEventListener('keydown', handleNodeEditorKey);
  redraw();
}
