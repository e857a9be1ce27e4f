// Board files on the real program: a board built by hand is saved, the
// program restarted, and the same board comes back from "lastIdeaFilePath";
// the archive on disk is checked with unzip.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { Key, click, composeInto, nodeBox, press, snapshot, startBoard, waitFor, workspace } from './idea-helpers.mjs';
import { tempHome, appDir, sleep } from './harness.mjs';
import { C, button, fileState, listing, nodeAt, readArchive, rightClickNode, saveAs, startBoardWithAlert } from './idea-files-helpers.mjs';

const settings = (home) => JSON.parse(fs.readFileSync(`${appDir(home)}/.settings.dat`, 'utf8'));

test('a board with Japanese texts, links, a group and a template is saved, reopened at the next start identical', { timeout: 240000 }, async () => {
  const ws = workspace();
  const home = tempHome();
  const file = ws.file('物語.cvnd');
  let s = await startBoard(ws, { home });
  let before;
  try {
    await nodeAt(s, 120, 260, '主人公', ['しゅ', 'じん', 'こう']);
    await nodeAt(s, 420, 260, '敵役', ['てき', 'やく']);
    const a = await nodeBox(s, '主人公');
    const b = await nodeBox(s, '敵役');
    await click(s, a.cx, a.cy);
    await click(s, b.cx, b.cy, [Key.SHIFT]);
    await press(s, [C], 'g');
    // Not within a double-click of the Shift+click.
    await sleep(500);
    await click(s, b.cx, b.cy);
    await click(s, 300, 400, [C]);
    await waitFor(async () => (await snapshot(s)).groups[0]?.childNodeIds.length === 1, { message: 'rival in the group' });

    // The node's text through the pane, typed with the input method.
    await rightClickNode(s, a);
    const area = await s.driver.switchTo().activeElement();
    assert.equal(await area.getAttribute('id'), 'ip-content-editor');
    assert.equal(await area.getAttribute('placeholder'), '＜ここに本文を入力＞');
    await area.sendKeys('### ');
    const first = await composeInto(s, '第一章', ['だい', 'いっ', 'しょう']);
    assert.equal(first.stillOpen, true, 'a key confirming the conversion closed the pane');
    await area.sendKeys(Key.ENTER);
    await composeInto(s, '旅立ちの朝', ['たび', 'だ', 'ちの', 'あさ']);
    await press(s, [], Key.ESCAPE);
    await waitFor(() => s.run(() => !window.__ideaBoard.board.isNodeEditorOpen), { message: 'pane closed' });
    const text = (await snapshot(s)).nodes.find((n) => n.title === '主人公').contentText;
    assert.equal(text, '### 第一章\n旅立ちの朝');

    // A template from the title bar's menu.
    await button(s, 'ip-template-button');
    await (await s.driver.findElement({ css: '#ip-template-menu [data-template="three-act-structure"]' })).click();
    await waitFor(async () => (await snapshot(s)).groups.length === 2, { message: 'template placed' });
    assert.equal(await s.driver.findElement({ id: 'ip-template-menu' }).isDisplayed(), false);

    await saveAs(s, ws, file);
    before = await snapshot(s);
    assert.equal((await fileState(s)).shown, '物語.cvnd');
    // The store's write follows the board's own state.
    await waitFor(() => settings(home).lastIdeaFilePath === file, { message: 'the board remembered for the next start' });
  } finally {
    await s.quit();
  }

  // Only stored entries, in the file's layout.
  const entries = listing(file);
  assert.ok(entries.every(([method]) => method === 'none (stored)'), JSON.stringify(entries));
  const { names, texts, canvas, raw } = await readArchive(file);
  const ids = (list) => list.map((n) => n.id.slice(-6));
  const nodeTitles = before.nodes.map((n) => n.title);
  assert.deepEqual(names, ['files/', ...before.nodes.map((n, i) => `files/${nodeTitles[i]}_${ids(before.nodes)[i]}.md`), 'canvas.json']);
  assert.equal(texts[`files/主人公_${before.nodes[0].id.slice(-6)}.md`], '### 第一章\n旅立ちの朝');
  assert.equal(raw, JSON.stringify(canvas, null, 2));
  assert.deepEqual(Object.keys(canvas), ['nodes', 'edges', 'groups', 'metadata']);
  assert.deepEqual(Object.keys(canvas.nodes[0]), ['id', 'type', 'file', 'x', 'y', 'width', 'height', 'title', 'parentId', 'isTemplateItem', 'placeholder']);
  assert.deepEqual(Object.keys(canvas.edges[0]), ['id', 'fromNode', 'toNode', 'label', 'type']);
  assert.deepEqual(Object.keys(canvas.groups[0]), ['id', 'x', 'y', 'width', 'height', 'label', 'isTemplateRoot', 'archetype', 'childNodeIds', 'isCollapsed']);
  // The rival is written relative to its group.
  const rival = before.nodes.find((n) => n.title === '敵役');
  const plain = before.groups.find((g) => !g.isTemplateRoot);
  const rec = canvas.nodes.find((n) => n.id === rival.id);
  assert.deepEqual([rec.x, rec.y, rec.parentId], [rival.x - plain.x, rival.y - plain.y, plain.id]);
  assert.equal(canvas.groups.find((g) => g.isTemplateRoot).archetype, 'three-act-structure');
  assert.match(canvas.metadata.createdAt, /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/);

  s = await startBoard(ws, { home });
  try {
    await waitFor(async () => (await fileState(s)).path === file, { message: 'last board reopened' });
    // A node's parentId is written from the group lists, so a node added to a group by Ctrl+click comes back with it.
    const member = new Map();
    for (const g of before.groups) for (const id of g.childNodeIds) member.set(id, g.id);
    assert.deepEqual(await snapshot(s), { ...before, nodes: before.nodes.map((n) => ({ ...n, parentId: member.get(n.id) ?? null })) });
    const f = await fileState(s);
    assert.deepEqual([f.changed, f.history, f.shown], [false, 1, '物語.cvnd']);
    assert.equal(f.metadata.createdAt, canvas.metadata.createdAt);
  } finally {
    await s.quit();
  }

  // The file gone: the start-up says so, starts untitled and keeps the key for the next start.
  fs.rmSync(file);
  let alert;
  ({ s, alert } = await startBoardWithAlert(ws, { home }));
  try {
    assert.match(alert ?? '', /^読み込みに失敗しました: Error: Failed to fetch file: /);
    const f = await fileState(s);
    assert.deepEqual([f.path, f.shown, f.history], [null, 'Untitled', 1]);
    assert.deepEqual(await snapshot(s), { nodes: [], links: [], groups: [] });
    assert.equal(settings(home).lastIdeaFilePath, file);
  } finally {
    await s.quit();
  }
});
