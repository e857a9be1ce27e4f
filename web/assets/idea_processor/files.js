// The board's file: Save, Save As, Load, New, the automatic save 2000 ms
// after the last change, the file name in the corner and "lastIdeaFilePath".
import { convertFileSrc, fetchLocalFile, invoke } from '../shared/host.js';
import { ask, open, save } from '../shared/dialog.js';
import { board, clearBoardChanged, markBoardChanged as markChanged, setBoardFile, setRecording } from './state.js';
import { readBoardFile, readNodeSizes, writeBoardFile } from './board-file.js';
import { readSnapshot } from './snapshot.js';
import { restoreSnapshot } from './model.js';
import { readBoardGlow } from './restyle.js';
import { resetHistory } from './history.js';
import { resetView } from './canvas.js';

export const AUTO_SAVE_DELAY = 2000;
const FILTERS = [{ name: 'Calvenor Data', extensions: ['cvnd'] }];
const LAST_FILE_KEY = 'lastIdeaFilePath';

let autoSaveTimer = 0;
// Saves run one after another (`saving`); a load or New waits for the save
// being written (`writing`) and holds later ones off (`loading`) until the
// board that replaces this one is in place.
let saving = Promise.resolve();
let writing = null;
let loading = null;

async function replacingBoard(body) {
  while (loading) await loading;
  let done;
  loading = new Promise((r) => (done = r));
  try {
    if (writing) await writing;
    setRecording(false);
    return await body();
  } finally {
    setRecording(true);
    loading = null;
    done();
  }
}

/** Restarts the automatic save's delay. */
export function scheduleAutoSave() {
  clearTimeout(autoSaveTimer);
  autoSaveTimer = setTimeout(autoSave, AUTO_SAVE_DELAY);
}

// Counts recorded changes, so that a save does not clear the flag of a change made while it was writing.
let changes = 0;

export function markBoardChanged() {
  changes += 1;
  markChanged();
  scheduleAutoSave();
}

async function autoSave() {
  while (loading) await loading;
  if (board.boardFilePath && board.isBoardChanged) await queueSave(false, true);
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
export const saveBoard = (asNew = false) => queueSave(asNew, false);

// The automatic save never asks for a path: by its turn the board may have become untitled or unchanged.
function queueSave(asNew, auto) {
  const run = saving.then(() => writeBoard(asNew, auto));
  saving = run.catch(() => {});
  return run;
}

export const saveBoardAs = () => saveBoard(true);

async function writeBoard(asNew, auto) {
  while (loading) await loading;
  if (auto && !(board.boardFilePath && board.isBoardChanged)) return;
  let done;
  writing = new Promise((r) => (done = r));
  try {
    await writeTo(asNew);
  } finally {
    writing = null;
    done();
  }
}

async function writeTo(asNew) {
  let target = board.boardFilePath;
  if (!target || asNew) {
    target = await save({ filters: FILTERS });
    if (!target) return;
  }
  let written = false;
  try {
    const seen = changes;
    const snapshot = readSnapshot(board.layer);
    const { bytes, metadata } = await writeBoardFile(snapshot, {
      sizes: readNodeSizes(board.layer),
      metadata: board.boardMetadata,
    });
    await invoke('force_save_file', { path: target, content: bytes });
    written = true;
    setBoardFile(target, metadata);
    if (changes === seen) clearBoardChanged();
    updateFileNameDisplay();
    await rememberPath(target);
  } catch (err) {
    if (!written) console.error('Saving the board failed:', err);
    failed('保存に失敗しました: ', err);
  }
}

async function readBytes(path) {
  const res = await fetchLocalFile(convertFileSrc(path));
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
  // The glow keys the rebuild needs are read while the file is.
  const glow = readBoardGlow();
  // Not awaited when the file is refused.
  glow?.catch(() => {});
  let file;
  try {
    file = await readBoardFile(await readBytes(path));
  } catch (err) {
    failed('読み込みに失敗しました: ', err);
    return false;
  }
  const loaded = await replacingBoard(async () => {
    try {
      await restoreSnapshot(file.snapshot, { glow });
      setBoardFile(path, file.metadata);
      setRecording(true);
      resetHistory('Loaded .cvnd');
      updateFileNameDisplay();
      return true;
    } catch (err) {
      // Part of the other board may be on the canvas: it must not stay attached to the old file.
      setBoardFile(null, null);
      updateFileNameDisplay();
      failed('読み込みに失敗しました: ', err);
      return false;
    }
  });
  if (!loaded) return false;
  try {
    await rememberPath(path);
  } catch (err) {
    failed('読み込みに失敗しました: ', err);
  }
  return true;
}

/** An empty, untitled board with a creation time of its own. */
export async function newBoard() {
  if (board.isBoardChanged && !(await ask('変更が保存されていません。破棄して新規作成しますか？', { title: '確認', kind: 'warning' }))) return;
  await replacingBoard(async () => {
    await restoreSnapshot({ nodes: [], links: [], groups: [] });
    resetView();
    setBoardFile(null, { createdAt: new Date().toISOString() });
    setRecording(true);
    resetHistory('Initial Empty State');
    updateFileNameDisplay();
  });
  try {
    await rememberPath(null);
  } catch (err) {
    console.error('Clearing the last board failed:', err);
  }
}
