// Saving on the real program: the automatic save 2 s after the last change
// and not before, a read-only file reported and tried again, and the close
// that saves an untitled board.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { expectClosed, press, snapshot, startBoard, waitFor, workspace } from './idea-helpers.mjs';
import { sleep } from './harness.mjs';
import { C, fileState, nodeAt, readArchive, saveAs, takeAlert } from './idea-files-helpers.mjs';

const groupsOnDisk = async (file) => (await readArchive(file)).canvas.groups.length;

test('the automatic save runs 2 s after the last change, not before; a read-only file is reported and tried again', { timeout: 180000 }, async () => {
  const ws = workspace();
  const file = ws.file('auto.cvnd');
  const s = await startBoard(ws);
  try {
    await press(s, [C], 'g');
    await saveAs(s, ws, file);
    assert.equal(await groupsOnDisk(file), 1);

    // Two changes a second apart: one write, 2 s after the second.
    await press(s, [C], 'g');
    await sleep(1000);
    await press(s, [C], 'g');
    const last = Date.now();
    const mtime = fs.statSync(file).mtimeMs;
    await waitFor(() => fs.statSync(file).mtimeMs !== mtime, { message: 'the automatic save', timeout: 8000, interval: 20 });
    const after = Date.now() - last;
    assert.ok(after >= 1850 && after < 3500, `written ${after} ms after the last change`);
    assert.equal(await groupsOnDisk(file), 3);
    // The file is in place before the page hears back from the write and clears its flag.
    await waitFor(async () => (await fileState(s)).changed === false, { message: 'the board clean after the automatic save' });
    // Nothing more is written while nothing changes.
    const settled = fs.statSync(file).mtimeMs;
    await sleep(2500);
    assert.equal(fs.statSync(file).mtimeMs, settled);

    // Read-only: the save alert, the board stays changed, the next change tries again.
    fs.chmodSync(file, 0o444);
    await press(s, [C], 'g');
    assert.match(await takeAlert(s), /^保存に失敗しました: .*\(os error 13\)$/);
    const f = await fileState(s);
    assert.deepEqual([f.path, f.changed], [file, true]);
    await press(s, [C], 'g');
    assert.match(await takeAlert(s), /^保存に失敗しました: /);
    fs.chmodSync(file, 0o644);
    await press(s, [C], 'g');
    await waitFor(async () => (await groupsOnDisk(file)) === 6, { message: 'saved once writable', timeout: 8000 });
    await waitFor(async () => (await fileState(s)).changed === false, { message: 'the board clean once saved' });
    assert.equal(fs.readdirSync(ws.dir).filter((n) => n.includes('.tmp')).length, 0, 'no temporary file left beside the board');
  } finally {
    await s.quit();
  }
});

test('closing an untitled board: "保存する" and a path save it and close the window; a changed titled board is saved on close', { timeout: 180000 }, async () => {
  const ws = workspace();
  const file = ws.file('閉じる.cvnd');
  const s = await startBoard(ws);
  try {
    await nodeAt(s, 150, 200, '結末', ['けつ', 'まつ']);
    ws.answer(true, file);
    await expectClosed(s, () => press(s, [C], 'i'), 'board closed after saving');
    const { canvas } = await readArchive(file);
    assert.deepEqual(canvas.nodes.map((n) => n.title), ['結末']);

    // Opened again: the board comes back; a change then Ctrl+I saves before closing, well within the 2 s.
    const { openFromMain } = await import('./idea-helpers.mjs');
    await openFromMain(s);
    await waitFor(async () => (await fileState(s)).path === file, { message: 'reopened' });
    await press(s, [C], 'g');
    await expectClosed(s, () => press(s, [C], 'i'), 'board closed');
    assert.equal((await readArchive(file)).canvas.groups.length, 1);
    assert.equal(ws.pending(), 0);
  } finally {
    await s.quit();
  }
});
