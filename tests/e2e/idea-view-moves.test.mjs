// The board's frames while the view moves. A pan's frames move what the
// canvas already shows and draw only the strips the move uncovers: what the
// user sees while the right button is still held must be what a whole redraw
// of the same view shows, nodes with the glow's shadows, links, labels and a
// group crossing the strips' edges. A zoom's frames scale the last exact
// frame and draw the board where that picture does not reach: softer, never
// missing anything, and exact again once the wheel rests.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { tempHome } from './harness.mjs';
import { writeSettings } from './main-helpers.mjs';
import { decode, differing } from './pixels.mjs';
import { boardWindowId, startBoard, waitFor, workspace } from './idea-helpers.mjs';
import { button, writeArchive } from './idea-files-helpers.mjs';

/** A board wider and taller than the window: a grid of nodes linked along rows and down columns, a group, labels. */
async function gridBoard(file) {
  const canvas = { nodes: [], edges: [], groups: [], metadata: { createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' } };
  const entries = {};
  const cols = 12;
  const id = (i) => `node_pan-${String(i).padStart(6, '0')}`;
  for (let i = 0; i < 120; i++) {
    const f = `files/場面${i}_${id(i).slice(-6)}.md`;
    entries[f] = '';
    canvas.nodes.push({ id: id(i), type: 'file', file: f, x: (i % cols) * 150 + (i % 3) * 7, y: Math.floor(i / cols) * 95, width: 80, height: 43, title: `場面 ${i}`, parentId: null, isTemplateItem: false, placeholder: '' });
  }
  for (let i = 0; i < 120; i++) {
    if (i % cols < cols - 1) canvas.edges.push({ id: `link_r${i}`, fromNode: id(i), toNode: id(i + 1), label: i % 4 === 0 ? '伏線' : '', type: i % 5 === 0 ? 'double_arrow' : 'arrow' });
    // Some links down the columns carry a label far wider than the box between their ends.
    if (i + cols < 120) canvas.edges.push({ id: `link_c${i}`, fromNode: id(i), toNode: id(i + cols), label: i % 7 === 3 ? 'ここで主人公は初めて嘘をつき、その嘘が物語の終わりまで彼を追いかけることになる' : '', type: 'line' });
  }
  canvas.groups.push({ id: 'group_pan', x: 290, y: 170, width: 330, height: 220, label: '第二幕', childNodeIds: [id(26), id(27)], isTemplateRoot: false, archetype: '' });
  await writeArchive(file, canvas, entries);
}

const frames = (s) => s.run(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 50)))));

/**
 * A right-button pan from the X server's own pointer, as a mouse moves it:
 * the window as it shows with the button still down, then after the release,
 * when the board has drawn the same view whole.
 */
async function heldPan(s, legs, { stray = 0 } = {}) {
  const win = boardWindowId()[0];
  const xdotool = (...args) => execFileSync('xdotool', args);
  const before = await s.run(() => window.__ideaBoard.board.stage.position());
  let x = 320;
  let y = 320;
  const moves = ['mousemove', '--window', win, String(x), String(y), 'mousedown', '3'];
  for (const [dx, dy, n] of legs) {
    for (let i = 0; i < n; i++) {
      x += dx;
      y += dy;
      moves.push('sleep', '0.02', 'mousemove', '--window', win, String(x), String(y));
    }
  }
  xdotool(...moves);
  await frames(s);
  const held = await s.run(() => ({ position: window.__ideaBoard.board.stage.position(), listening: window.__ideaBoard.board.layer.listening() }));
  assert.equal(held.listening, false, 'the pan is still held');
  assert.deepEqual(held.position, { x: before.x + x - 320, y: before.y + y - 320 });
  const during = decode(await s.driver.takeScreenshot());

  xdotool('mouseup', '3');
  await waitFor(() => s.run(() => window.__ideaBoard.board.layer.listening()), { message: 'the view settled' });
  await frames(s);
  assert.deepEqual(await s.run(() => window.__ideaBoard.board.stage.position()), held.position, 'the release moved nothing');
  const redrawn = decode(await s.driver.takeScreenshot());
  // A slanted edge drawn in two strips can take an anti-aliasing step of
  // its own (a few pixels, at most 35 of 255 apart); a shape left out or
  // moved by a pixel differs by far more.
  const off = differing(during, redrawn, { tolerance: 48 });
  assert.ok(off * during.width * during.height <= stray, `${(off * 100).toFixed(3)} % of the window differs from a whole redraw`);
  const edges = differing(during, redrawn, { tolerance: 2 });
  assert.ok(edges < 0.001, `${(edges * 100).toFixed(3)} % of the window differs slightly from a whole redraw`);
}

/** The program with the grid board loaded, the glow on. */
async function gridOnBoard() {
  const ws = workspace();
  const home = tempHome();
  writeSettings(home, { enableGlow: true, glowColor: 'rgba(255, 170, 60, 0.8)', glowRadius: 14 });
  const file = ws.file('grid.cvnd');
  await gridBoard(file);
  const s = await startBoard(ws, { home });
  try {
    ws.answer(file);
    await button(s, 'ip-load-button');
    await waitFor(() => s.run((f) => window.__ideaBoard.board.boardFilePath === f, file), { message: 'the grid loaded' });
    return s;
  } catch (err) {
    await s.quit();
    throw err;
  }
}

test('while a pan is held, the board shows what a whole redraw of the same view shows', { timeout: 180000 }, async () => {
  const s = await gridOnBoard();
  try {
    // Zoomed a little first: the strips are then cut in board units of another size.
    const canvas = await s.driver.findElement({ css: '#ip-container canvas' });
    await s.driver.actions().scroll(0, 0, 0, -100, canvas).perform();
    await waitFor(() => s.run(() => window.__ideaBoard.board.stage.scaleX() > 1 && window.__ideaBoard.board.layer.listening()), { message: 'zoomed and settled' });
    // Each pan ends well away from where it began, so what the window shows
    // at its end was drawn strip by strip: first up and left, then down and
    // right, by uneven steps.
    await heldPan(s, [[-7, -5, 9], [0, -9, 4], [6, 11, 3], [-13, 0, 4]]);
    await heldPan(s, [[9, 4, 8], [0, 12, 5], [-5, -3, 3], [11, 7, 4]]);
    // Far enough, both ways, to leave the board drawn ahead of the view
    // several times over: each time it is moved and drawn on where it ends.
    // One pixel at the view's left edge, where the zoomed view's fraction of
    // a pixel falls, comes out up to 62 levels apart (drawn strip by strip
    // as before, the same pixel does).
    await heldPan(s, [[-12, -8, 25], [14, 0, 12], [0, 15, 20]], { stray: 2 });
  } finally {
    await s.quit();
  }
});

test('a pan let go over the title bar ends there: the pointer coming back moves nothing', { timeout: 120000 }, async () => {
  const s = await gridOnBoard();
  try {
    const win = boardWindowId()[0];
    const position = () => s.run(() => window.__ideaBoard.board.stage.position());
    const before = await position();
    const moves = ['mousemove', '--window', win, '320', '320', 'mousedown', '3'];
    for (let i = 1; i <= 10; i++) moves.push('sleep', '0.02', 'mousemove', '--window', win, String(320 - 4 * i), String(320 - 10 * i));
    execFileSync('xdotool', moves);
    // Moves queued behind a busy page are joined into the latest one: the
    // last move over the board must arrive before the pointer leaves it.
    const held = { x: before.x - 40, y: before.y - 100 };
    await waitFor(async () => JSON.stringify(await position()) === JSON.stringify(held), { message: 'the pan followed the pointer while held' });
    // Up onto the title bar, above the board, and let go there.
    execFileSync('xdotool', ['mousemove', '--window', win, '280', '15', 'sleep', '0.05', 'mouseup', '3']);
    await frames(s);
    const released = await position();
    assert.deepEqual(released, held, 'leaving the board moved nothing');
    // Back over the board with no button held, and about on it.
    const back = [];
    for (let i = 0; i <= 8; i++) back.push('sleep', '0.02', 'mousemove', '--window', win, String(300 + 10 * i), String(300 + 5 * i));
    execFileSync('xdotool', back);
    await waitFor(() => s.run(() => window.__ideaBoard.board.layer.listening()), { message: 'the view settled' });
    await frames(s);
    assert.deepEqual(await position(), released);
  } finally {
    await s.quit();
  }
});

// Block averages of the last frame drawn while the wheel turned and of the
// whole redraw once it rested, compared in the page: a scaled picture is
// softer than the board drawn anew, a part of the view left undrawn is not.
const BLOCK = 8;
async function wheelFrames(s, button, notches) {
  await s.run(() => {
    const { layer } = window.__ideaBoard.board;
    const c = layer.getNativeCanvasElement();
    const last = document.createElement('canvas');
    window.__wheelFrames = { last, count: 0 };
    layer.on('draw.wheel-test', () => {
      if (layer.listening()) return;
      Object.assign(last, { width: c.width, height: c.height });
      last.getContext('2d').drawImage(c, 0, 0);
      window.__wheelFrames.count++;
    });
  });
  const win = boardWindowId()[0];
  execFileSync('xdotool', ['mousemove', '--window', win, '320', '300', 'click', '--repeat', String(notches), '--delay', '20', button]);
  await waitFor(() => s.run(() => window.__ideaBoard.board.layer.listening()), { message: 'the wheel rested' });
  await frames(s);
  return s.run((block) => {
    const { layer } = window.__ideaBoard.board;
    layer.off('draw.wheel-test');
    const { last, count } = window.__wheelFrames;
    const c = layer.getNativeCanvasElement();
    // Over the window's colour, as the user sees the canvas.
    const flat = (src) => {
      const f = document.createElement('canvas');
      Object.assign(f, { width: src.width, height: src.height });
      const ctx = f.getContext('2d');
      ctx.fillStyle = '#ffffff';
      ctx.fillRect(0, 0, f.width, f.height);
      ctx.drawImage(src, 0, 0);
      return ctx.getImageData(0, 0, f.width, f.height);
    };
    const a = flat(last);
    const b = flat(c);
    let worst = 0;
    let off = 0;
    let blocks = 0;
    for (let y = 0; y + block <= a.height; y += block) {
      for (let x = 0; x + block <= a.width; x += block) {
        let d = 0;
        for (let ch = 0; ch < 3; ch++) {
          let sa = 0;
          let sb = 0;
          for (let j = 0; j < block; j++) for (let i = 0; i < block; i++) {
            const k = ((y + j) * a.width + x + i) * 4 + ch;
            sa += a.data[k];
            sb += b.data[k];
          }
          d = Math.max(d, Math.abs(sa - sb) / (block * block));
        }
        worst = Math.max(worst, d);
        if (d > 24) off++;
        blocks++;
      }
    }
    return { count, worst, off: off / blocks, scale: window.__ideaBoard.board.stage.scaleX() };
  }, BLOCK);
}

test('while the wheel turns, the board is a softer picture of itself with nothing left out, and exact once it rests', { timeout: 180000 }, async () => {
  const s = await gridOnBoard();
  try {
    // Out: the picture shrinks and the board is drawn around it.
    const out = await wheelFrames(s, '5', 6);
    assert.ok(out.scale < 0.6, `zoomed out to ${out.scale}`);
    assert.ok(out.count >= 1, `${out.count} frames drawn while the wheel turned`);
    assert.ok(out.off < 0.01 && out.worst < 64, `zooming out: ${JSON.stringify(out)}`);
    // In: the picture grows past the window's edges.
    const inward = await wheelFrames(s, '4', 6);
    assert.ok(inward.scale > 0.95, `zoomed back in to ${inward.scale}`);
    assert.ok(inward.count >= 1, `${inward.count} frames drawn while the wheel turned`);
    assert.ok(inward.off < 0.01 && inward.worst < 64, `zooming in: ${JSON.stringify(inward)}`);
  } finally {
    await s.quit();
  }
});
