// The board's file: Save, Save As, Load, New, the automatic save 2000 ms
// after the last change, the file name in the corner and "lastIdeaFilePath".
import { convertFileSrc, invoke } from '../shared/host.js';
import { ask, open, save } from '../shared/dialog.js';
import { board, clearBoardChanged, markBoardChanged as markChanged, setBoardFile } from './state.js';
import { readBoardFile, readNodeSizes, writeBoardFile } from './board-file.js';
import { readSnapshot } from './snapshot.js';
import { restoreSnapshot } from './model.js';
import { resetHistory } from './history.js';
import { resetView } from './canvas.js';
import { renderOutlinePane } from './outline.js';

export const AUTO_SAVE_DELAY = 2000;
const FILTERS = [{ name: 'Calvenor Data', extensions: ['cvnd'] }];
const LAST_FILE_KEY = 'lastIdeaFilePath';

let autoSaveTimer = 0;
// Saves run one after another; a load holds them off until the loaded board is in place.
let saving = Promise.resolve();
let loading = null;

/** Restarts the automatic save's delay. */
export function scheduleAutoSave() {
  clearTimeout(autoSaveTimer);
  autoSaveTimer = setTimeout(autoSave, AUTO_SAVE_DELAY);
}

export function markBoardChanged() {
  markChanged();
  scheduleAutoSave();
}

async function autoSave() {
  if (loading) await loading;
  if (board.boardFilePath && board.isBoardChanged) await saveBoard(false);
}

export function updateFileNameDisplay() {
  const name = String(board.boardFilePath ?? '').split(/[\\/]/).pop();
  document.getElementById('ip-filename-display').textContent = name || 'Untitled';
}

async function rememberPath(path) {
  await board.store.set(LAST_FILE_KEY, path);
  await board.store.save();
}

const failed = (prefix, err) => window.alert(`${prefix}${err}`);

/** Writes the board to its file, asking for a path first when it has none or `asNew` is set. */
export function saveBoard(asNew = false) {
  const run = saving.then(() => writeBoard(asNew));
  saving = run.catch(() => {});
  return run;
}

export const saveBoardAs = () => saveBoard(true);

async function writeBoard(asNew) {
  if (loading) await loading;
  let target = board.boardFilePath;
  if (!target || asNew) {
    target = await save({ filters: FILTERS });
    if (!target) return;
  }
  let written = false;
  try {
    const snapshot = readSnapshot(board.layer);
    const { bytes, metadata } = await writeBoardFile(snapshot, {
      sizes: readNodeSizes(board.layer),
      metadata: board.boardMetadata,
    });
    await invoke('force_save_file', { path: target, content: bytes });
    written = true;
    setBoardFile(target, metadata);
    clearBoardChanged();
    updateFileNameDisplay();
    await rememberPath(target);
  } catch (err) {
    if (!written) console.error('Saving the board failed:', err);
    failed('保存に失敗しました: ', err);
  }
}

async function readBytes(path) {
  const res = await fetch(convertFileSrc(path));
  if (!res.ok) throw new Error(`Failed to fetch file: ${res.statusText}`);
  return new Uint8Array(await res.arrayBuffer());
}

/**
 * Loads a board file: with no path after asking about unsaved changes and
 * through the open dialog. True when a board was loaded.
 */
export async function loadBoard(path) {
  if (!path) {
    if (board.isBoardChanged && !(await ask('変更が保存されていません。破棄して開きますか？', { title: '確認', kind: 'warning' }))) return false;
    path = await open({ multiple: false, filters: FILTERS });
    if (!path) return false;
  }
  let file;
  try {
    file = await readBoardFile(await readBytes(path));
  } catch (err) {
    failed('読み込みに失敗しました: ', err);
    return false;
  }
  let done;
  loading = new Promise((r) => (done = r));
  try {
    await restoreSnapshot(file.snapshot);
    setBoardFile(path, file.metadata);
    resetHistory('Loaded .cvnd');
    renderOutlinePane();
    updateFileNameDisplay();
  } catch (err) {
    // Part of the other board may be on the canvas: it must not stay attached to the old file.
    setBoardFile(null, null);
    updateFileNameDisplay();
    failed('読み込みに失敗しました: ', err);
    return false;
  } finally {
    loading = null;
    done();
  }
  try {
    await rememberPath(path);
  } catch (err) {
    console.error('Storing the last board failed:', err);
  }
  return true;
}

/** An empty, untitled board with a creation time of its own. */
export async function newBoard() {
  if (board.isBoardChanged && !(await ask('変更が保存されていません。破棄して新規作成しますか？', { title: '確認', kind: 'warning' }))) return;
  await restoreSnapshot({ nodes: [], links: [], groups: [] });
  resetView();
  setBoardFile(null, { createdAt: new Date().toISOString() });
  resetHistory('Initial Empty State');
  updateFileNameDisplay();
  renderOutlinePane();
  try {
    await rememberPath(null);
  } catch (err) {
    console.error('Clearing the last board failed:', err);
  }
}
