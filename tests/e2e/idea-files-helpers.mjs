// Shared steps of the board-file tests: nodes typed through the input
// method, the title-bar buttons, alerts, and the ".cvnd" as written on disk.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import JSZip from 'jszip';
import { Key, composeInto, doubleClick, isEditing, press, waitFor, workspace } from './idea-helpers.mjs';
import { launch, tempHome } from './harness.mjs';
import { editorReady } from './main-helpers.mjs';

export const C = Key.CONTROL;

/** A new node by double-click on empty board, its title typed through the input method. */
export async function nodeAt(s, x, y, title, readings) {
  await doubleClick(s, x, y);
  await waitFor(() => isEditing(s), { message: `title editor for ${title}` });
  const typed = await composeInto(s, title, { readings });
  assert.equal(typed.value, title);
  await press(s, [C], Key.ENTER);
  await waitFor(async () => !(await isEditing(s)), { message: `title of ${title} committed` });
}

export const button = async (s, id) => (await s.driver.findElement({ id })).click();

export const fileState = (s) =>
  s.run(() => {
    const { board } = window.__ideaBoard;
    return {
      path: board.boardFilePath,
      changed: board.isBoardChanged,
      metadata: board.boardMetadata,
      shown: document.getElementById('ip-filename-display').textContent,
      history: board.history.entries.length,
    };
  });

/** Save As through the title-bar button, the save dialog answered with `file`. */
export async function saveAs(s, ws, file) {
  ws.answer(file);
  await button(s, 'ip-save-as-button');
  await waitFor(async () => {
    const f = await fileState(s);
    return f.path === file && !f.changed;
  }, { message: `saved as ${file}`, timeout: 20000 });
}

/** The alert the page shows, accepted; null when none comes within the time. */
export async function takeAlert(s, timeout = 10000) {
  try {
    const alert = await waitFor(async () => {
      try {
        return await s.driver.switchTo().alert();
      } catch {
        return null;
      }
    }, { timeout, message: 'an alert' });
    const text = await alert.getText();
    await alert.accept();
    return text;
  } catch (err) {
    if (/an alert/.test(String(err?.message))) return null;
    throw err;
  }
}

/** The archive's listing as unzip shows it: [method, name] per entry. */
export function listing(file) {
  const out = execFileSync('unzip', ['-Zv', file], { encoding: 'utf8' });
  const names = execFileSync('unzip', ['-Z1', file], { encoding: 'utf8' }).trim().split('\n');
  const methods = [...out.matchAll(/compression method:\s+(.+)/g)].map((m) => m[1].trim());
  return names.map((n, i) => [methods[i], n]);
}

export async function readArchive(file) {
  const zip = await JSZip.loadAsync(fs.readFileSync(file));
  const texts = {};
  for (const name of Object.keys(zip.files)) if (!zip.files[name].dir) texts[name] = await zip.file(name).async('string');
  return { names: Object.keys(zip.files), texts, canvas: JSON.parse(texts['canvas.json']), raw: texts['canvas.json'] };
}

/** Writes a ".cvnd" from a canvas record and entry texts, as another writer might. */
export async function writeArchive(file, canvas, entries = {}, { withCanvas = true } = {}) {
  const zip = new JSZip();
  zip.folder('files');
  for (const [name, text] of Object.entries(entries)) zip.file(name, text);
  if (withCanvas) zip.file('canvas.json', typeof canvas === 'string' ? canvas : JSON.stringify(canvas, null, 2));
  fs.writeFileSync(file, await zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' }));
}

const boardWindow = () => {
  try {
    return execFileSync('xdotool', ['search', '--name', '^Idea Processor$'], { encoding: 'utf8' }).trim().split('\n')[0];
  } catch {
    return null;
  }
};

/** A right click at a page point through the X server: the driver's right release reports the left button. */
export async function rightClick(s, x, y) {
  const id = await waitFor(boardWindow, { message: 'the board X window' });
  execFileSync('xdotool', ['mousemove', '--window', id, String(Math.round(x)), String(Math.round(y)), 'click', '3']);
}

/** Opens the node editor pane on a node by a right click on it. */
export async function rightClickNode(s, box) {
  await rightClick(s, box.cx, box.cy);
  await waitFor(() => s.run(() => window.__ideaBoard.board.isNodeEditorOpen), { message: 'node editor pane open' });
}

/**
 * Starts the program and opens the board, taking the alert its start-up
 * shows: no script may run in the window while the alert is up, or the
 * driver dismisses it.
 */
export async function startBoardWithAlert(ws = workspace(), { home = tempHome() } = {}) {
  const s = await launch({ home, env: { CALVENOR_TEST_DIALOGS: ws.answers } });
  await editorReady(s);
  const main = await s.driver.getWindowHandle();
  await (await s.driver.findElement({ css: '.cm-content' })).click();
  await press(s, [C], 'i');
  const board = await waitFor(async () => (await s.driver.getAllWindowHandles()).find((h) => h !== main), { message: 'board window' });
  await s.driver.switchTo().window(board);
  const alert = await takeAlert(s, 20000);
  await s.window('idea_processor');
  await s.waitForPage(() => !!window.__ideaBoard?.board.started, { message: 'board start-up', timeout: 20000 });
  return { s, alert };
}
