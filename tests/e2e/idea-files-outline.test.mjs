// The outline and node editor panes on the real program: the tree of a
// loaded board, clicks that bring a node into view or open its text on a
// heading, commits, collapse states across a load, and the right button.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Key, composeInto, historyState, nodeBox, press, snapshot, startBoard, waitFor, workspace } from './idea-helpers.mjs';
import { sleep } from './harness.mjs';
import { C, fileState, rightClick, writeArchive } from './idea-files-helpers.mjs';

const rec = (id, title, x, y, parentId = null) => ({ id, type: 'file', file: `files/${id}.md`, x, y, width: 0, height: 0, title, parentId, isTemplateItem: false, placeholder: '' });
const grp = (id, label, x, y) => ({ id, x, y, width: 400, height: 300, label, isTemplateRoot: false, archetype: '', childNodeIds: [], isCollapsed: false });
const HERO_TEXT = ['冒頭', '### 出発', '本文', '#### 峠', '### 出発', '# 大見出し'].join('\n');

/** The tree as shown: per section its label and each node row's title with its headings. */
const tree = (s) =>
  s.run(() =>
    [...document.querySelectorAll('#ip-outline-content .outline-group')].map((g) => ({
      label: g.querySelector('.outline-group-label').textContent,
      hidden: g.querySelector('.outline-node-list').hidden,
      nodes: [...g.querySelectorAll('.outline-node-list > li')].map((li) => [
        li.querySelector('.outline-node').textContent,
        ...[...li.querySelectorAll('.outline-sub-node')].map((h) => h.textContent),
      ]),
    })),
  );

const paneText = (s) =>
  s.run(() => {
    const a = document.getElementById('ip-content-editor');
    return { open: window.__ideaBoard.board.isNodeEditorOpen, value: a.value, selected: a.value.slice(a.selectionStart, a.selectionEnd), start: a.selectionStart, focused: document.activeElement === a };
  });

test('the outline lists the loaded board, jumps to nodes and headings; the pane commits once per change', { timeout: 180000 }, async () => {
  const ws = workspace();
  const file = ws.file('outline.cvnd');
  await writeArchive(
    file,
    {
      nodes: [rec('node_hero', '主人公', 900, 700, 'g_one'), rec('node_rival', '敵役', 40, 60, 'g_two'), rec('node_tag', '<b>タグ</b>', 300, 400), rec('node_blank', 'あ', 200, 300, 'g_one')],
      edges: [],
      groups: [grp('g_two', '第二部', 0, 0), grp('g_one', '第一部', 0, 0), grp('g_empty', '', 1500, 1500)],
      metadata: { createdAt: '2020-01-01T00:00:00.000Z', updatedAt: '2020-01-01T00:00:00.000Z' },
    },
    { 'files/node_hero.md': HERO_TEXT },
  );
  const s = await startBoard(ws);
  try {
    ws.answer(file);
    await press(s, [C], 'o');
    await waitFor(async () => (await fileState(s)).path === file, { message: 'loaded' });
    assert.equal(await s.driver.findElement({ id: 'ip-outline-pane' }).isDisplayed(), false);
    await press(s, [C, Key.SHIFT], 'o');
    assert.equal(await s.driver.findElement({ id: 'ip-outline-pane' }).isDisplayed(), true);
    assert.deepEqual(await tree(s), [
      { label: 'Group', hidden: false, nodes: [] },
      { label: '第一部', hidden: false, nodes: [['あ'], ['主人公', '出発', '峠', '出発']] },
      { label: '第二部', hidden: false, nodes: [['敵役']] },
      { label: 'Others', hidden: false, nodes: [['<b>タグ</b>']] },
    ]);
    assert.equal(await s.run(() => document.querySelector('#ip-outline-content b')), null, 'a title went in as markup');

    // A node title: the view centres on the node, which is selected.
    await (await s.driver.findElement({ css: '.outline-node[data-id="node_hero"]' })).click();
    const centre = await s.run(() => {
      const r = document.getElementById('ip-container').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    const centred = async () => {
      const box = await nodeBox(s, '主人公');
      return Math.abs(box.cx - centre.x) < 2 && Math.abs(box.cy - centre.y) < 2;
    };
    await waitFor(centred, { message: 'the node brought to the centre' });
    assert.equal(await s.run(() => window.__ideaBoard.board.selectedItem?.id()), 'node_hero');

    // A heading: the pane opens on the node with the heading's first occurrence selected; Escape alone records nothing.
    const heading = async (i) => (await s.driver.findElements({ css: '.outline-sub-node[data-parent-id="node_hero"]' }))[i].click();
    await heading(2);
    await waitFor(async () => (await paneText(s)).selected === '### 出発', { message: 'heading selected' });
    let p = await paneText(s);
    assert.deepEqual([p.open, p.start, p.focused, p.value], [true, HERO_TEXT.indexOf('### 出発'), true, HERO_TEXT]);
    await press(s, [], Key.ESCAPE);
    await waitFor(async () => !(await paneText(s)).open, { message: 'pane closed' });
    assert.deepEqual(await historyState(s), { length: 1, position: 0 });
    assert.equal((await fileState(s)).changed, false);

    // Typed through the input method, then another heading of the same node: one step, the text kept.
    await heading(0);
    await waitFor(async () => (await paneText(s)).selected === '### 出発', { message: 'heading selected again' });
    await press(s, [], Key.ARROW_RIGHT);
    await press(s, [], Key.ENTER);
    await (await s.driver.switchTo().activeElement()).sendKeys('### ');
    const typed = await composeInto(s, '新章', ['しん', 'しょう']);
    assert.equal(typed.stillOpen, true);
    await heading(1);
    await waitFor(async () => (await paneText(s)).selected === '#### 峠', { message: 'second heading selected' });
    const committed = HERO_TEXT.replace('### 出発', '### 出発\n### 新章');
    assert.equal((await paneText(s)).value, committed);
    assert.deepEqual(await historyState(s), { length: 2, position: 1 });
    assert.equal((await snapshot(s)).nodes.find((n) => n.id === 'node_hero').contentText, committed);
    assert.deepEqual((await tree(s))[1].nodes[1], ['主人公', '出発', '新章', '峠', '出発']);

    // A right press on the canvas closes the pane and opens nothing under the pointer.
    // On the node where it shows: with the pane open the canvas keeps only the
    // window's right part, and the node may reach past the window's edge.
    const hero = await nodeBox(s, '主人公');
    const canvas = await s.run(() => document.getElementById('ip-container').getBoundingClientRect().toJSON());
    // Past the pane's click guard, which swallows presses for 200 ms after it opens or moves.
    await sleep(300);
    await rightClick(s, Math.max(canvas.left + 4, Math.min(hero.x + 4, canvas.right - 4)), hero.cy);
    await waitFor(async () => !(await paneText(s)).open, { message: 'closed by the right button' });
    await sleep(500);
    assert.equal((await paneText(s)).open, false);
    assert.deepEqual(await historyState(s), { length: 2, position: 1 });

    // Collapse All survives a load of a board with the same ids; Expand All opens everything.
    await (await s.driver.findElement({ id: 'outline-collapse-all' })).click();
    assert.ok((await tree(s)).every((g) => g.hidden));
    assert.equal(await s.run(() => [...document.querySelectorAll('.outline-sub-node-list')].every((l) => l.hidden)), true);
    // The commit above is written by the automatic save 2 s after it; a
    // slow machine can get there first, so the load waits for it and asks nothing.
    await waitFor(async () => (await fileState(s)).changed === false, { message: 'the automatic save' });
    ws.answer(file);
    await press(s, [C], 'o');
    await waitFor(async () => (await historyState(s)).length === 1, { message: 'reloaded' });
    assert.equal(ws.pending(), 0);
    assert.ok((await tree(s)).every((g) => g.hidden));
    await (await s.driver.findElement({ id: 'outline-expand-all' })).click();
    assert.ok((await tree(s)).every((g) => !g.hidden));
    // One group's toggle.
    await (await s.driver.findElement({ css: '.outline-toggle[data-group-id="g_two"]' })).click();
    assert.deepEqual((await tree(s)).map((g) => g.hidden), [false, false, true, false]);

    // The toggle button hides it again.
    await (await s.driver.findElement({ id: 'ip-toggle-outline-btn' })).click();
    assert.equal(await s.driver.findElement({ id: 'ip-outline-pane' }).isDisplayed(), false);
  } finally {
    await s.quit();
  }
});

test('while the pane is hidden a load still rebuilds the tree, and the board it replaced is destroyed', { timeout: 120000 }, async () => {
  const ws = workspace();
  const big = ws.file('big.cvnd');
  const small = ws.file('small.cvnd');
  const many = Array.from({ length: 1500 }, (_, i) => rec(`node_n${i}`, `場面 ${i}`, (i % 50) * 160, Math.floor(i / 50) * 90));
  await writeArchive(big, { nodes: many, edges: [], groups: [], metadata: { createdAt: '2020-01-01T00:00:00.000Z' } });
  await writeArchive(small, { nodes: [rec('node_a', '一', 0, 0), rec('node_b', '二', 300, 0)], edges: [], groups: [], metadata: { createdAt: '2020-01-01T00:00:00.000Z' } });
  const s = await startBoard(ws);
  const hiddenTitles = () => s.run(() => [...document.querySelectorAll('#ip-outline-content .outline-node')].map((e) => e.textContent));
  try {
    ws.answer(big);
    await press(s, [C], 'o');
    await waitFor(async () => (await fileState(s)).path === big, { message: 'big board loaded' });
    assert.equal(await s.driver.findElement({ id: 'ip-outline-pane' }).isDisplayed(), false);
    await waitFor(async () => (await hiddenTitles()).length === many.length, { message: 'hidden tree built' });
    const collator = new Intl.Collator('ja');
    assert.deepEqual(await hiddenTitles(), many.map((n) => n.title).sort(collator.compare));

    // Kept from the page's side: each item of the big board, to see it destroyed (a destroyed group has no children left).
    await s.run(() => {
      window.__replaced = window.__ideaBoard.board.layer.getChildren((c) => c.name() === 'node-group');
    });
    ws.answer(small);
    await press(s, [C], 'o');
    await waitFor(async () => (await fileState(s)).path === small, { message: 'small board loaded' });
    await waitFor(async () => (await hiddenTitles()).join() === '一,二', { message: 'hidden tree rebuilt' });
    await waitFor(() => s.run(() => window.__replaced.every((n) => n.getChildren().length === 0 && !n.getLayer())), { message: 'replaced items destroyed' });
    assert.equal(await s.run(() => window.__replaced.length), many.length);
  } finally {
    await s.quit();
  }
});
