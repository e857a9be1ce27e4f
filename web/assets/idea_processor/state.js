import { createHistory } from './history-list.js';

// The board's page state: one plain record, changed only through the named
// updates below so that every writer of a field can be found by its name.
export const board = {
  // canvas (canvas.js)
  stage: null,
  layer: null,
  container: null,
  // selection (selection.js)
  selectedItem: null,
  selectedNodes: [],
  transformer: null,
  selectionRect: null,
  isEditing: false,
  ignoreNextClick: false,
  clickGuardUntil: 0,
  // files (files.js)
  boardFilePath: null,
  isBoardChanged: false,
  boardMetadata: null,
  // history (history.js)
  history: createHistory(),
  isRecordingHistory: true,
  // page (page.js)
  store: null,
  osType: 'linux',
  isPinned: false,
  isBoardFullscreen: false,
  showAiThinkingOverlay: true,
  isAiBusy: false,
  // panes (node-editor.js, outline.js)
  isNodeEditorOpen: false,
  editingNodeId: null,
  groupCollapseState: new Map(),
  nodeCollapseState: new Map(),
  started: false,
};

export const setCanvas = (stage, layer, container) => {
  board.stage = stage;
  board.layer = layer;
  board.container = container;
};
export const setSelectionTools = (transformer, selectionRect) => {
  board.transformer = transformer;
  board.selectionRect = selectionRect;
};
export const setSelectedItem = (item) => {
  board.selectedItem = item;
};
export const setSelectedNodes = (nodes) => {
  board.selectedNodes = nodes;
};
export const setEditing = (on) => {
  board.isEditing = on;
};
export const setIgnoreNextClick = (on) => {
  board.ignoreNextClick = on;
};
export const setRecording = (on) => {
  board.isRecordingHistory = on;
};
export const setHistory = (history) => {
  board.history = history;
};
export const markBoardChanged = () => {
  board.isBoardChanged = true;
};
export const clearBoardChanged = () => {
  board.isBoardChanged = false;
};
export const setBoardFile = (path, metadata) => {
  board.boardFilePath = path;
  board.boardMetadata = metadata;
};
export const setNodeEditor = (id) => {
  board.editingNodeId = id;
  board.isNodeEditorOpen = id !== null;
};
export const setClickGuard = (ms, now = Date.now()) => {
  board.clickGuardUntil = now + ms;
};
export const setStore = (store) => {
  board.store = store;
};
export const setOsType = (type) => {
  board.osType = type;
};
export const setPinned = (on) => {
  board.isPinned = on;
};
export const setBoardFullscreen = (on) => {
  board.isBoardFullscreen = on;
};
export const setStarted = () => {
  board.started = true;
};
export const setAiBusy = (on) => {
  board.isAiBusy = on;
};
export const setOverlayText = (on) => {
  board.showAiThinkingOverlay = on;
};

/** The board refuses pointer work while an editor, the node pane or an AI action holds it. */
export const isBusy = (now = Date.now()) =>
  board.isAiBusy || board.isEditing || board.isNodeEditorOpen || now < board.clickGuardUntil;
