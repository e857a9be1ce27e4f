// Loading and New on the real program: files refused whole before the open
// board is touched, the "確認" questions, entry names that collide, and a
// new board's own creation time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import { Key, historyState, press, snapshot, startBoard, waitFor, workspace } from './idea-helpers.mjs';
import { appDir, sleep, tempHome } from './harness.mjs';
import { C, fileState, readArchive, saveAs, takeAlert, writeArchive } from './idea-files-helpers.mjs';

const OLD = '2020-01-02T03:04:05.006Z';
const canvasOf = (nodes, edges = [], groups = []) => ({ nodes, edges, groups, metadata: { createdAt: OLD, updatedAt: OLD } });
const rec = (id, title, x, y, file, more = {}) => ({ id, type: 'file', file, x, y, width: 0, height: 0, title, parentId: null, isTemplateItem: false, placeholder: '', ...more });

/** Ctrl+O with the dialog answers given (the question first when the board is changed). */
async function open(s, ws, ...answers) {
  ws.answer(...answers);
  await press(s, [C], 'o');
}

test('files that cannot be read leave the open board as it was; a changed board asks first', { timeout: 180000 }, async () => {
  const ws = workspace();
  const good = ws.file('good.cvnd');
  await writeArchive(good, canvasOf([rec('node_a-111111', '始まり', 10, 20, 'files/始まり_111111.md')]), { 'files/始まり_111111.md': '本文' });
  const broken = [
    ['notzip.cvnd', null, /^読み込みに失敗しました: Error: .*(zip|central directory)/i],
    ['nocanvas.cvnd', 'no canvas', /^読み込みに失敗しました: Error: Invalid format: canvas\.json not found$/],
    ['badjson.cvnd', '{"nodes": [', /^読み込みに失敗しました: SyntaxError: /],
    ['badshape.cvnd', { nodes: { id: 'x' } }, /^読み込みに失敗しました: Error: Invalid format: nodes is not a list$/],
  ];
  for (const [name, canvas] of broken) {
    if (canvas === null) fs.writeFileSync(ws.file(name), 'これはZIPではない');
    else if (canvas === 'no canvas') await writeArchive(ws.file(name), null, { 'files/a.md': 'x' }, { withCanvas: false });
    else await writeArchive(ws.file(name), canvas);
  }
  const s = await startBoard(ws);
  try {
    await open(s, ws, good);
    await waitFor(async () => (await fileState(s)).path === good, { message: 'good board loaded' });
    const loaded = await snapshot(s);
    assert.deepEqual(loaded.nodes.map((n) => [n.title, n.contentText, n.x, n.y]), [['始まり', '本文', 10, 20]]);
    // Right after a load: unchanged, nothing to undo, no automatic save.
    assert.deepEqual(await historyState(s), { length: 1, position: 0 });
    const mtime = fs.statSync(good).mtimeMs;
    await press(s, [C], 'z');
    await sleep(2300);
    assert.equal(fs.statSync(good).mtimeMs, mtime);
    assert.deepEqual(await snapshot(s), loaded);

    for (const [name, , alert] of broken) {
      await open(s, ws, ws.file(name));
      assert.match(await takeAlert(s), alert, name);
      assert.deepEqual(await snapshot(s), loaded, `${name} touched the board`);
      const f = await fileState(s);
      assert.deepEqual([f.path, f.changed, f.shown], [good, false, 'good.cvnd']);
    }

    // Changed: the question comes first; "no" keeps everything and shows no open dialog.
    await press(s, [C], 'g');
    await waitFor(async () => (await fileState(s)).changed, { message: 'changed' });
    await open(s, ws, false);
    await waitFor(() => ws.pending() === 0, { message: 'the question answered' });
    await sleep(300);
    assert.equal((await snapshot(s)).groups.length, 1);
    // "yes" and a file: the other board replaces it. A change just before,
    // so the automatic save has not cleaned the board (and written the file) yet.
    await press(s, [C], 'g');
    await open(s, ws, true, good);
    await waitFor(async () => (await snapshot(s)).groups.length === 0, { message: 'reloaded' });
    assert.equal(ws.pending(), 0);
  } finally {
    await s.quit();
  }
});

test('entries that would collide keep their own texts; New starts untitled with a creation time of its own', { timeout: 180000 }, async () => {
  const ws = workspace();
  const home = tempHome();
  const src = ws.file('twins.cvnd');
  // Two titles with the same first fifteen units and ids with the same last six; a third cut inside an emoji.
  const nodes = [
    rec('node_x-aaaaaa', '双子の兄弟の物語その一番目の話・兄', 0, 0, 'files/one.md'),
    rec('node_y-aaaaaa', '双子の兄弟の物語その一番目の話・弟', 0, 100, 'files/two.md'),
    rec('node_z-bbbbbb', '12345678901234😀絵文字', 0, 200, 'files/three.md'),
  ];
  await writeArchive(src, canvasOf(nodes), { 'files/one.md': '兄の本文', 'files/two.md': '弟の本文', 'files/three.md': '絵文字の本文' });
  const s = await startBoard(ws, { home });
  try {
    await open(s, ws, src);
    await waitFor(async () => (await fileState(s)).path === src, { message: 'twins loaded' });
    const out = ws.file('out.cvnd');
    await press(s, [C], 'g');
    await saveAs(s, ws, out);
    const names = execFileSync('unzip', ['-Z1', out], { encoding: 'utf8' }).trim().split('\n');
    assert.deepEqual(names, ['files/', 'files/双子の兄弟の物語その一番目の話_aaaaaa.md', 'files/双子の兄弟の物語その一番目の話_aaaaaa (2).md', 'files/12345678901234_bbbbbb.md', 'canvas.json']);
    const { texts, canvas } = await readArchive(out);
    assert.deepEqual(canvas.nodes.map((n) => texts[n.file]), ['兄の本文', '弟の本文', '絵文字の本文']);
    assert.equal(canvas.metadata.createdAt, OLD, 'Save As keeps the board\'s creation time');

    // Written by the automatic save, so unchanged: no question before the open dialog.
    await press(s, [C], 'g');
    await waitFor(async () => (await fileState(s)).changed === false, { message: 'the automatic save', timeout: 15000 });
    await open(s, ws, out);
    await waitFor(async () => (await snapshot(s)).groups.length === 2 && (await fileState(s)).history === 1, { message: 'out loaded' });
    assert.equal(ws.pending(), 0);
    assert.deepEqual((await snapshot(s)).nodes.map((n) => n.contentText), ['兄の本文', '弟の本文', '絵文字の本文']);

    // New on a changed board: asked; "no" keeps it, "yes" empties it.
    await press(s, [C], 'g');
    ws.answer(false);
    await press(s, [C], 'n');
    await waitFor(() => ws.pending() === 0, { message: 'New asked' });
    await sleep(300);
    assert.equal((await fileState(s)).path, out);
    const started = Date.now();
    // A change just before: the automatic save, 2 s after the last change, has not cleaned the board yet.
    await press(s, [C], 'g');
    ws.answer(true);
    await press(s, [C], 'n');
    await waitFor(async () => (await fileState(s)).path === null, { message: 'new board' });
    assert.deepEqual(await snapshot(s), { nodes: [], links: [], groups: [] });
    const f = await fileState(s);
    assert.deepEqual([f.shown, f.changed, f.history], ['Untitled', false, 1]);
    // The store's write follows the board's own state.
    await waitFor(() => JSON.parse(fs.readFileSync(`${appDir(home)}/.settings.dat`, 'utf8')).lastIdeaFilePath === null, { message: 'the last board forgotten' });
    await press(s, [C], 'g');
    const fresh = ws.file('fresh.cvnd');
    await saveAs(s, ws, fresh);
    const created = Date.parse((await readArchive(fresh)).canvas.metadata.createdAt);
    assert.ok(created >= started - 1000, `the new board's createdAt ${new Date(created).toISOString()} is its own`);
  } finally {
    await s.quit();
  }
});
