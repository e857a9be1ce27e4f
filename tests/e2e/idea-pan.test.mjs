// A pan's frames move what the board's canvas already shows and draw only the
// strips the move uncovers. What the user sees while the right button is
// still held must be what a whole redraw of the same view shows: nodes with
// the glow's shadows, links, labels and a group crossing the strips' edges.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import JSZip from 'jszip';
import { execFileSync } from 'node:child_process';
import { tempHome } from './harness.mjs';
import { writeSettings } from './main-helpers.mjs';
import { decode, differing } from './pixels.mjs';
import { boardWindowId, startBoard, waitFor, workspace } from './idea-helpers.mjs';
import { button } from './idea-files-helpers.mjs';

/** A board wider and taller than the window: a grid of nodes linked along rows and down columns, a group, labels. */
async function gridBoard(file) {
  const zip = new JSZip();
  zip.folder('files');
  const canvas = { nodes: [], edges: [], groups: [], metadata: { createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' } };
  const cols = 12;
  const id = (i) => `node_pan-${String(i).padStart(6, '0')}`;
  for (let i = 0; i < 120; i++) {
    const f = `files/場面${i}_${id(i).slice(-6)}.md`;
    zip.file(f, '');
    canvas.nodes.push({ id: id(i), type: 'file', file: f, x: (i % cols) * 150 + (i % 3) * 7, y: Math.floor(i / cols) * 95, width: 80, height: 43, title: `場面 ${i}`, parentId: null, isTemplateItem: false, placeholder: '' });
  }
  for (let i = 0; i < 120; i++) {
    if (i % cols < cols - 1) canvas.edges.push({ id: `link_r${i}`, fromNode: id(i), toNode: id(i + 1), label: i % 4 === 0 ? '伏線' : '', type: i % 5 === 0 ? 'double_arrow' : 'arrow' });
    // Some links down the columns carry a label far wider than the box between their ends.
    if (i + cols < 120) canvas.edges.push({ id: `link_c${i}`, fromNode: id(i), toNode: id(i + cols), label: i % 7 === 3 ? 'ここで主人公は初めて嘘をつき、その嘘が物語の終わりまで彼を追いかけることになる' : '', type: 'line' });
  }
  canvas.groups.push({ id: 'group_pan', x: 290, y: 170, width: 330, height: 220, title: '第二幕', childNodeIds: [id(26), id(27)], isTemplateRoot: false, archetype: '' });
  zip.file('canvas.json', JSON.stringify(canvas, null, 2));
  fs.writeFileSync(file, await zip.generateAsync({ type: 'uint8array', compression: 'STORE' }));
}

const frames = (s) => s.run(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(r, 50)))));

/**
 * A right-button pan from the X server's own pointer, as a mouse moves it:
 * the window as it shows with the button still down, then after the release,
 * when the board has drawn the same view whole.
 */
async function heldPan(s, legs) {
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
  assert.equal(off, 0, `${(off * 100).toFixed(3)} % of the window differs from a whole redraw`);
  const edges = differing(during, redrawn, { tolerance: 2 });
  assert.ok(edges < 0.001, `${(edges * 100).toFixed(3)} % of the window differs slightly from a whole redraw`);
}

test('while a pan is held, the board shows what a whole redraw of the same view shows', { timeout: 180000 }, async () => {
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
    // Zoomed a little first: the strips are then cut in board units of another size.
    const canvas = await s.driver.findElement({ css: '#ip-container canvas' });
    await s.driver.actions().scroll(0, 0, 0, -100, canvas).perform();
    await waitFor(() => s.run(() => window.__ideaBoard.board.stage.scaleX() > 1 && window.__ideaBoard.board.layer.listening()), { message: 'zoomed and settled' });
    // Each pan ends well away from where it began, so what the window shows
    // at its end was drawn strip by strip: first up and left, then down and
    // right, by uneven steps.
    await heldPan(s, [[-7, -5, 9], [0, -9, 4], [6, 11, 3], [-13, 0, 4]]);
    await heldPan(s, [[9, 4, 8], [0, 12, 5], [-5, -3, 3], [11, 7, 4]]);
  } finally {
    await s.quit();
  }
});
