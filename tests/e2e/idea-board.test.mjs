// The idea board on the real canvas, driven as a user does: the main
// editor's key opens and closes it, boards are built with the mouse and the
// keys, undo and redo walk the history exactly.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import {
  Key, atPosition, boardWindowId, click, composeInto, doubleClick, drag, expectClosed, historyState, rightDrag, isEditing, nodeBox, openFromMain, press, snapshot, startBoard, waitFor, workspace,
} from './idea-helpers.mjs';
import { decode } from './pixels.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const C = Key.CONTROL;

/** Waits for the history to reach a position and returns the board then. */
async function settled(s, position, what) {
  await atPosition(s, position, what);
  return snapshot(s);
}

/** A new node by double-click on empty board, its title typed through the input method. */
async function nodeAt(s, x, y, title, readings) {
  await doubleClick(s, x, y);
  await waitFor(() => isEditing(s), { message: `title editor for ${title}` });
  const typed = await composeInto(s, title, { readings });
  assert.equal(typed.stillOpen, true, 'a key confirming the conversion committed the title');
  assert.equal(typed.value, title);
  await press(s, [C], Key.ENTER);
  await waitFor(async () => !(await isEditing(s)), { message: `title of ${title} committed` });
}

const titles = (snap) => snap.nodes.map((n) => n.title);
const byTitle = (snap, t) => snap.nodes.find((n) => n.title === t);

test('from the main editor the board opens and closes as a toggle; quick toggles each get a reply', { timeout: 120000 }, async () => {
  const ws = workspace();
  const s = await startBoard(ws);
  try {
    await nodeAt(s, 120, 220, '下書き', ['した', 'がき']);
    // Ctrl+I in the main editor closes it again: no question, nothing kept.
    await s.window('main');
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    await expectClosed(s, () => press(s, [C], 'i'), 'board closed by the toggle');
    assert.equal(ws.pending(), 0);
    // The title-bar button opens it afresh, empty.
    await s.window('main');
    await (await s.driver.findElement({ css: '#btn-idea-processor' })).click();
    await s.window('idea_processor');
    await s.waitForPage(() => window.__ideaBoard?.board.started, { message: 'board start-up' });
    assert.deepEqual(await snapshot(s), { nodes: [], links: [], groups: [] });
    assert.deepEqual(await historyState(s), { length: 1, position: 0 });

    // Two calls at once: both answered, one window at most, no failed build.
    await s.window('main');
    const replies = await s.run(() => Promise.all([1, 2, 3].map(() => window.__HOST__.invoke('open_idea_processor', {}))));
    assert.deepEqual(replies, [null, null, null]);
    // Closed, opened, closed: the board was open before the three calls.
    await waitFor(async () => (await s.driver.getAllWindowHandles()).length === 1, { message: 'only the main window left' });
    assert.equal(await s.hasWindow('idea_processor'), false);
    assert.doesNotMatch(s.stdout(), /could not open window/);
    await openFromMain(s);
    assert.equal(await s.hasWindow('idea_processor'), true);
  } finally {
    await s.quit();
  }
});

test('a board built with mouse and keys; undo and redo walk back and forth over it exactly', { timeout: 240000 }, async () => {
  const s = await startBoard();
  try {
    const states = [await snapshot(s)];
    const step = async (what) => states.push(await settled(s, states.length, what));

    await nodeAt(s, 80, 200, '主人公', ['しゅ', 'じん', 'こう']);
    await step('first node');
    await nodeAt(s, 360, 160, '敵役', ['てき', 'やく']);
    await step('second node');
    await nodeAt(s, 80, 440, '協力者', ['きょう', 'りょく', 'しゃ']);
    await step('third node');
    assert.deepEqual(titles(states.at(-1)), ['主人公', '敵役', '協力者']);

    // Click, then Shift+click: an arrow from the first to the second.
    let a = await nodeBox(s, '主人公');
    let b = await nodeBox(s, '敵役');
    await click(s, a.cx, a.cy);
    await click(s, b.cx, b.cy, [Key.SHIFT]);
    await step('pair-select link');
    const [arrow] = states.at(-1).links;
    assert.deepEqual([arrow.from, arrow.to, arrow.type], [byTitle(states.at(-1), '主人公').id, byTitle(states.at(-1), '敵役').id, 'arrow']);

    // Alt-drag from the hero to the helper.
    const c = await nodeBox(s, '協力者');
    await drag(s, { x: a.cx, y: a.cy }, { x: c.cx, y: c.cy }, [Key.ALT]);
    await step('Alt-drag link');
    assert.equal(states.at(-1).links.length, 2);
    assert.deepEqual(byTitle(states.at(-1), '主人公'), byTitle(states.at(-2), '主人公'), 'the source moved during the link drag');

    // Double-click on the arrow: its label.
    const mid = await s.run(() => {
      const { board } = window.__ideaBoard;
      const link = board.layer.getChildren((n) => n.name() === 'link-group')[0];
      const p = link.findOne('.link-shape').points();
      const o = board.container.getBoundingClientRect();
      return { x: (p[0] + p[2]) / 2 + o.left, y: (p[1] + p[3]) / 2 + o.top };
    });
    await doubleClick(s, mid.x, mid.y);
    await waitFor(() => isEditing(s), { message: 'label editor' });
    await composeInto(s, '対立', ['たい', 'りつ']);
    await press(s, [C], Key.ENTER);
    await step('label');
    assert.equal(states.at(-1).links[0].label, '対立');

    // Ctrl+G: a group at the window's centre; the rival joins it by Ctrl+click.
    await press(s, [C], 'g');
    await step('group');
    const [group] = states.at(-1).groups;
    assert.deepEqual([group.x, group.y, group.width, group.height, group.title], [170, 220, 300, 200, 'グループ名']);
    b = await nodeBox(s, '敵役');
    await click(s, b.cx, b.cy);
    await click(s, 400, 400, [C]);
    await step('add to group');
    assert.deepEqual(states.at(-1).groups[0].childNodeIds, [byTitle(states.at(-1), '敵役').id]);

    // Move a node; move the group, which carries its member.
    const helper = await nodeBox(s, '協力者');
    await drag(s, { x: helper.cx, y: helper.cy }, { x: helper.cx + 60, y: helper.cy + 40 });
    await step('node moved');
    assert.deepEqual(
      [byTitle(states.at(-1), '協力者').x, byTitle(states.at(-1), '協力者').y],
      [byTitle(states.at(-2), '協力者').x + 60, byTitle(states.at(-2), '協力者').y + 40],
    );
    await drag(s, { x: 440, y: 400 }, { x: 470, y: 420 });
    await step('group moved');
    assert.deepEqual([states.at(-1).groups[0].x, states.at(-1).groups[0].y], [200, 240]);
    assert.deepEqual(
      [byTitle(states.at(-1), '敵役').x, byTitle(states.at(-1), '敵役').y],
      [byTitle(states.at(-2), '敵役').x + 30, byTitle(states.at(-2), '敵役').y + 20],
    );

    // Retitle an existing node: the caret at the end, Japanese appended.
    a = await nodeBox(s, '主人公');
    await doubleClick(s, a.cx, a.cy);
    await waitFor(() => isEditing(s), { message: 'retitle editor' });
    await composeInto(s, 'の影', ['の', 'かげ']);
    await press(s, [C], Key.ENTER);
    await step('retitle');
    assert.deepEqual(titles(states.at(-1)), ['主人公の影', '敵役', '協力者']);

    // Delete the helper (its link goes with it), then the plain group (its member stays).
    const h2 = await nodeBox(s, '協力者');
    await click(s, h2.cx, h2.cy);
    await press(s, [], Key.DELETE);
    await step('node deleted');
    assert.deepEqual([titles(states.at(-1)), states.at(-1).links.length], [['主人公の影', '敵役'], 1]);
    await click(s, 450, 420);
    await press(s, [], Key.BACK_SPACE);
    await step('group deleted');
    assert.deepEqual([states.at(-1).groups, titles(states.at(-1))], [[], ['主人公の影', '敵役']]);

    const last = states.length - 1;
    assert.deepEqual(await historyState(s), { length: states.length, position: last });
    for (let i = last - 1; i >= 0; i--) {
      await press(s, [C], 'z');
      assert.deepEqual(await settled(s, i, `undo to ${i}`), states[i], `undo to ${i}`);
    }
    await press(s, [C], 'z');
    assert.deepEqual(await historyState(s), { length: states.length, position: 0 });
    for (let i = 1; i <= last; i++) {
      if (i % 2) await press(s, [C], 'y');
      else await press(s, [C, Key.SHIFT], 'z');
      assert.deepEqual(await settled(s, i, `redo to ${i}`), states[i], `redo to ${i}`);
    }
    // A new change after two undos ends the redo chain.
    await press(s, [C], 'z');
    await settled(s, last - 1, 'undo');
    await press(s, [C], 'z');
    await settled(s, last - 2, 'undo');
    await press(s, [C], 'g');
    await settled(s, last - 1, 'new group');
    assert.deepEqual(await historyState(s), { length: last, position: last - 1 });
    await press(s, [C], 'y');
    await new Promise((r) => setTimeout(r, 300));
    assert.deepEqual(await historyState(s), { length: last, position: last - 1 });
  } finally {
    await s.quit();
  }
});

test('the 51st change drops the first: 49 undos at most', { timeout: 240000 }, async () => {
  const s = await startBoard();
  try {
    for (let i = 1; i <= 51; i++) {
      await press(s, [C], 'g');
      await waitFor(async () => (await snapshot(s)).groups.length === i, { message: `group ${i}` });
    }
    assert.deepEqual(await historyState(s), { length: 50, position: 49 });
    for (let i = 48; i >= 0; i--) {
      await press(s, [C], 'z');
      await atPosition(s, i, `undo to ${i}`);
    }
    // The oldest entry left is the board after the second change: two groups, not the empty board.
    await waitFor(async () => (await snapshot(s)).groups.length === 2, { message: 'two groups after the last undo' });
    await press(s, [C], 'z');
    await new Promise((r) => setTimeout(r, 300));
    assert.equal((await snapshot(s)).groups.length, 2);
    assert.equal((await historyState(s)).position, 0);
  } finally {
    await s.quit();
  }
});

test('dragging several selected nodes with the transformer is one history step', { timeout: 120000 }, async () => {
  const s = await startBoard();
  try {
    await nodeAt(s, 100, 300, 'A', ['A']);
    await nodeAt(s, 250, 300, 'B', ['B']);
    await settled(s, 2, 'two nodes');
    // A rubber band over A that only touches B's left edge, so B's right part lies outside the rectangle.
    await drag(s, { x: 60, y: 260 }, { x: 258, y: 310 });
    await waitFor(async () => (await s.run(() => window.__ideaBoard.board.selectedNodes.length)) === 2, { message: 'rubber band selection' });
    const before = await snapshot(s);
    const b = await nodeBox(s, 'B');
    await drag(s, { x: b.x + b.width - 5, y: b.y + b.height - 5 }, { x: b.x + b.width - 5, y: b.y + b.height + 95 });
    const after = await settled(s, 3, 'one step for the drag');
    assert.deepEqual(await historyState(s), { length: 4, position: 3 });
    for (const t of ['A', 'B']) assert.equal(byTitle(after, t).y, byTitle(before, t).y + 100, t);
    await press(s, [C], 'z');
    assert.deepEqual(await settled(s, 2, 'undo'), before);
  } finally {
    await s.quit();
  }
});

test('the view: right-drag pans, the wheel zooms about the pointer, Ctrl+R resets; Shift+Enter places a node at the view centre', { timeout: 120000 }, async () => {
  const s = await startBoard();
  try {
    const view = () => s.run(() => {
      const st = window.__ideaBoard.board.stage;
      return { x: st.x(), y: st.y(), scale: st.scaleX() };
    });
    await rightDrag(s, { x: 300, y: 300 }, { x: 200, y: 260 }, 10);
    assert.deepEqual(await view(), { x: -100, y: -40, scale: 1 });
    const canvas = await s.driver.findElement({ css: '#ip-container canvas' });
    await s.driver.actions().scroll(0, 0, 0, -100, canvas).perform();
    await waitFor(async () => (await view()).scale > 1, { message: 'zoomed in' });
    const z = await view();
    assert.ok(Math.abs(z.scale - 1.1) < 1e-9);
    // The canvas fills the window, so its centre is the window's: that board point stays put.
    const cx = 320;
    const cy = await s.run(() => document.querySelector('#ip-container canvas').getBoundingClientRect().height / 2);
    assert.ok(Math.abs((cx - z.x) / z.scale - (cx + 100)) < 1e-6 && Math.abs((cy - z.y) / z.scale - (cy + 40)) < 1e-6);
    assert.equal(historyStateSync(await historyState(s)), '1/0', 'the view is not recorded');
    await press(s, [C], 'r');
    await waitFor(async () => {
      const v = await view();
      return v.x === 0 && v.y === 0 && v.scale === 1;
    }, { message: 'view reset' });

    // Shift+Enter twice: the second node lands 70 units below the first, which covers the centre.
    for (const title of ['物語の中心', '下']) {
      await press(s, [Key.SHIFT], Key.ENTER);
      await waitFor(() => isEditing(s), { message: 'title editor' });
      await composeInto(s, title);
      await press(s, [C], Key.ENTER);
      await waitFor(async () => !(await isEditing(s)), { message: 'committed' });
    }
    const snap = await snapshot(s);
    const [a, b] = snap.nodes;
    const h = await s.run(() => window.__ideaBoard.board.stage.height());
    assert.deepEqual([a.title, a.x, a.y], ['物語の中心', 320 - 60, h / 2 - 30]);
    assert.deepEqual([b.title, b.x, b.y], ['下', 320 - 60, h / 2 - 30 + 70]);
    // Each records twice: the node at once, then its title.
    assert.deepEqual(await historyState(s), { length: 5, position: 4 });
  } finally {
    await s.quit();
  }
});

test('Shift+Enter pressed while a turn of the wheel is still settling sees the node placed just before it', { timeout: 120000 }, async () => {
  const s = await startBoard();
  try {
    const canvas = await s.driver.findElement({ css: '#ip-container canvas' });
    // One chain, well inside the 150 ms the view takes to settle after the wheel.
    await s.driver.actions()
      .scroll(0, 0, 0, -100, canvas)
      .keyDown(Key.SHIFT).sendKeys(Key.ENTER).keyUp(Key.SHIFT)
      .pause(80)
      .keyDown(C).sendKeys(Key.ENTER).keyUp(C)
      .keyDown(Key.SHIFT).sendKeys(Key.ENTER).keyUp(Key.SHIFT)
      .perform();
    await atPosition(s, 3, 'the second node');
    await waitFor(() => isEditing(s), { message: 'title editor of the second node' });
    await press(s, [C], Key.ENTER);
    await waitFor(async () => !(await isEditing(s)), { message: 'committed' });
    const [a, b] = (await snapshot(s)).nodes;
    assert.deepEqual([b.x, b.y], [a.x, a.y + 70], 'the second node was placed on the first');
  } finally {
    await s.quit();
  }
});

test('a node the view left while it stood still, then zoomed, is drawn and hit where it now is when the view widens again', { timeout: 120000 }, async () => {
  const s = await startBoard();
  try {
    await nodeAt(s, 480, 200, '遠景');
    const shown = () => s.run(() => window.__ideaBoard.board.layer.getChildren((c) => c.name() === 'node-group')[0].isVisible());
    const win = boardWindowId()[0];
    const { height } = await s.driver.manage().window().getRect();
    // A narrower window leaves the node out of view without moving it; a zoom
    // about the left edge while it is away moves it; widening the window
    // brings it back where the zoom put it.
    execFileSync('xdotool', ['windowsize', win, '400', String(height)]);
    await waitFor(async () => !(await shown()), { message: 'the node left the view' });
    const canvas = await s.driver.findElement({ css: '#ip-container canvas' });
    await s.driver.actions().scroll(-180, 0, 0, -100, canvas).perform();
    await waitFor(async () => (await s.run(() => window.__ideaBoard.board.stage.scaleX())) > 1, { message: 'zoomed in' });
    assert.equal(await shown(), false);
    execFileSync('xdotool', ['windowsize', win, '640', String(height)]);
    await waitFor(shown, { message: 'the node back in view' });

    const { expected, box } = await s.run(() => {
      const { board } = window.__ideaBoard;
      const st = board.stage;
      const n = board.layer.getChildren((c) => c.name() === 'node-group')[0];
      const bg = n.findOne('.background');
      const o = board.container.getBoundingClientRect();
      const k = st.scaleX();
      const r = bg.getClientRect();
      return {
        expected: { x: o.left + st.x() + n.x() * k, y: o.top + st.y() + n.y() * k, width: bg.width() * k, height: bg.height() * k },
        box: { x: o.left + r.x, y: o.top + r.y, width: r.width, height: r.height },
      };
    });
    assert.ok(expected.x + expected.width < 620, `the node is in the window: ${JSON.stringify(expected)}`);
    for (const key of ['x', 'y', 'width']) assert.ok(Math.abs(box[key] - expected[key]) < 3, `${key}: ${box[key]} against ${expected[key]}`);
    // Painted where it is: its title stands out from the board around it.
    await s.run(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const img = decode(await s.driver.takeScreenshot());
    const px = (x, y) => img.data.subarray((y * img.width + x) * 4, (y * img.width + x) * 4 + 3);
    const board = px(Math.round(expected.x - 15), Math.round(expected.y + expected.height / 2));
    let marked = 0;
    for (let y = Math.ceil(expected.y); y < expected.y + expected.height; y++) {
      for (let x = Math.ceil(expected.x); x < expected.x + expected.width; x++) {
        if (px(x, y).some((v, i) => Math.abs(v - board[i]) > 40)) marked++;
      }
    }
    assert.ok(marked > 30, `only ${marked} pixels of the node's box are painted`);
    // And hit there.
    await click(s, expected.x + 10, expected.y + expected.height - 8);
    await waitFor(async () => (await s.run(() => window.__ideaBoard.board.selectedNodes.length)) === 1, { message: 'the node hit where it is drawn' });
  } finally {
    await s.quit();
  }
});

const historyStateSync = (h) => `${h.length}/${h.position}`;


test('a window-manager close runs the board close: an untitled board with content is asked about', { timeout: 120000 }, async () => {
  const ws = workspace();
  const s = await startBoard(ws);
  try {
    const [id] = await waitFor(boardWindowId, { message: 'the board X window' });
    // An empty board closes at once.
    await expectClosed(s, () => execFileSync('python3', [path.join(here, 'wm_delete.py'), id]), 'empty board closed');

    await openFromMain(s);
    await press(s, [C], 'g');
    await settled(s, 1, 'a group');
    // "保存する", then the save dialog dismissed: the board stays open with its content.
    ws.answer(true, null);
    const [id2] = await waitFor(boardWindowId, { message: 'the board X window' });
    execFileSync('python3', [path.join(here, 'wm_delete.py'), id2]);
    await waitFor(() => ws.pending() === 0, { message: 'the save question' });
    await new Promise((r) => setTimeout(r, 500));
    await s.window('idea_processor');
    assert.equal((await snapshot(s)).groups.length, 1);
    // "保存しない（破棄）" from the page's own close key: the window goes.
    ws.answer(false);
    await expectClosed(s, () => press(s, [C], 'i'), 'board closed after the question');
    assert.equal(ws.pending(), 0);
  } finally {
    await s.quit();
  }
});
