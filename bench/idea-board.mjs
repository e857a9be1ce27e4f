// Idea board timings on the real program with a board of 2,000 nodes and
// 3,000 links: the layer's draw time and the page's whole work for each frame
// of a pan (right-button drag, by WebDriver) and of wheel zooming (from X input) on the real canvas,
// the cost of a gesture's history record at that size, and of a whole
// snapshot as JSON text. The pan is made twice: by WebDriver (its moves
// arrive 20 to 25 ms apart, not the 16 ms asked for) and by the X server's
// test input through xdotool, as a user's mouse arrives.
// Run: CALVENOR_BIN=build/calvenor2 tests/e2e/run-one.sh bench/idea-board.mjs
import { execFileSync } from 'node:child_process';
import { Key, Origin } from 'selenium-webdriver';
import { launch } from '../tests/e2e/harness.mjs';
import { benchBoard, openBoard } from './idea-fixture.mjs';

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor(xs.length * p))];

const bigBoard = (nodes = 2000, links = 3000, cols = 50) => benchBoard(nodes, links, { cols });

const s = await launch({ timeout: 120000 });
try {
  await openBoard(s);
  // The board arrives the way an undo brings one back: as a history entry restored by Ctrl+Y.
  const restoreMs = await s.run(async (text) => {
    const { board } = window.__ideaBoard;
    board.history.entries.push(text);
    const t0 = performance.now();
    document.dispatchEvent(new KeyboardEvent('keydown', { key: 'y', ctrlKey: true, bubbles: true, cancelable: true }));
    while (board.history.position !== 1 || !board.isRecordingHistory) await new Promise((r) => setTimeout(r, 5));
    return performance.now() - t0;
  }, JSON.stringify(bigBoard()));
  const counts = await s.run(() => {
    const s = window.__ideaBoard.snapshot();
    return [s.nodes.length, s.links.length];
  });

  // Every draw of the layer, timed from its start to its end; and the page's
  // whole work for each drawn frame: the input events' handling since the
  // last frame (the view's move among it) and the frame's callbacks up to the
  // end of the draw (the culling among them).
  await s.run(() => {
    const { board } = window.__ideaBoard;
    window.__draws = [];
    window.__work = [];
    window.__frame = [];
    let t0 = 0;
    let input = 0;
    let frameStart = 0;
    let eventStart = 0;
    for (const type of ['mousemove', 'wheel']) {
      window.addEventListener(type, () => (eventStart = performance.now()), { capture: true, passive: true });
      window.addEventListener(type, () => (input += performance.now() - eventStart), { passive: true });
    }
    board.layer.on('beforeDraw', () => (t0 = performance.now()));
    // A message posted in the frame's callbacks is read once the rendering
    // update that runs them has ended: the engine's layout and paint of the
    // frame included, since the window is painted in that same task.
    const painted = new MessageChannel();
    let pending = [];
    painted.port1.onmessage = () => {
      const now = performance.now();
      for (const [start, inputMs] of pending.splice(0)) window.__frame.push(inputMs + now - start);
    };
    board.layer.on('draw', () => {
      const now = performance.now();
      window.__draws.push(now - t0);
      window.__work.push(input + now - frameStart);
      pending.push([frameStart, input]);
      painted.port2.postMessage(0);
      input = 0;
    });
    window.__frames = [];
    let last = performance.now();
    // Registered before any frame callback the board asks for, so it runs first.
    const tick = (t) => {
      frameStart = performance.now();
      window.__frames.push(t - last);
      last = t;
      window.__raf = requestAnimationFrame(tick);
    };
    window.__raf = requestAnimationFrame(tick);
  });
  const take = () => s.run(() => {
    const d = window.__draws.splice(0);
    const f = window.__frames.splice(0);
    const w = window.__work.splice(0);
    const p = window.__frame.splice(0);
    return { d, f, w, p };
  });
  await take();
  // The same board standing still, for the frame interval the machine gives with no work.
  await new Promise((r) => setTimeout(r, 1500));
  const idle = await take();

  let a = s.driver.actions().move({ origin: Origin.VIEWPORT, x: 300, y: 300 }).press(2);
  for (let i = 1; i <= 60; i++) a = a.move({ origin: Origin.VIEWPORT, x: 300 - i * 4, y: 300 - i * 3, duration: 16 });
  await a.release(2).perform();
  const pan = await take();

  // The wheel from X input, as a mouse's wheel turns: WebDriver's wheel
  // actions reach the page merged into two or three events. Fifteen notches
  // in, fifteen out, 16 ms apart, over the middle of the board.
  const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
  const win = xdotool('search', '--name', '^Idea Processor$').split('\n')[0];
  const wheel = ['mousemove', '--window', win, '320', '320'];
  wheel.push('click', '--repeat', '15', '--delay', '16', '4', 'click', '--repeat', '15', '--delay', '16', '5');
  xdotool(...wheel);
  const zoom = await take();
  await s.run(() => {
    window.__ideaBoard.board.stage.position({ x: 0, y: 0 });
  });
  await new Promise((r) => setTimeout(r, 500));
  await take();
  const xPan = ['mousemove', '--window', win, '300', '300', 'mousedown', '3'];
  for (let i = 1; i <= 60; i++) xPan.push('sleep', '0.016', 'mousemove', '--window', win, String(300 - i * 4), String(300 - i * 3));
  xdotool(...xPan, 'mouseup', '3');
  const panX = await take();

  // The snapshot a record keeps now, and the same as JSON text, as each record
  // kept before: taken in turn, so both meet the same machine.
  const [snapMs, textMs] = await s.run(() => {
    const snap = [];
    const text = [];
    for (let i = 0; i < 21; i++) {
      let t0 = performance.now();
      window.__ideaBoard.snapshot();
      snap.push(performance.now() - t0);
      t0 = performance.now();
      JSON.stringify(window.__ideaBoard.snapshot());
      text.push(performance.now() - t0);
    }
    return [snap, text];
  });
  // Real recorded changes at this size, through the board's own key (Ctrl+G,
  // a new group each), timed by the record itself.
  const recordMs = [];
  for (let i = 0; i < 11; i++) {
    const before = await s.run(() => window.__ideaBoard.board.history.position);
    await s.driver.actions().keyDown(Key.CONTROL).sendKeys('g').keyUp(Key.CONTROL).perform();
    await s.waitForPage((p) => window.__ideaBoard.board.history.position === p + 1, { timeout: 10000 }, before);
    recordMs.push(await s.run(() => performance.getEntriesByName('recordHistory').at(-1)?.duration ?? NaN));
  }

  const fmt = (xs) => `median ${median(xs).toFixed(1)} ms, p90 ${pct(xs, 0.9).toFixed(1)} ms, n=${xs.length}`;
  console.log(`board: ${counts[0]} nodes, ${counts[1]} links; restore from a history entry ${restoreMs.toFixed(0)} ms`);
  console.log(`idle: frame interval ${fmt(idle.f)}`);
  const row = (r) => `layer draw ${fmt(r.d)}; page work per frame ${fmt(r.w)}; frame time, painted ${fmt(r.p)}; frame interval ${fmt(r.f)}`;
  console.log(`pan:  ${row(pan)}`);
  console.log(`zoom: ${row(zoom)}`);
  console.log(`pan, X input:  ${row(panX)}`);
  console.log(`recordHistory, a gesture's record: ${fmt(recordMs)} (each: ${recordMs.map((x) => x.toFixed(0)).join(' ')})`);
  console.log(`whole snapshot: ${fmt(snapMs)}; as JSON text (a record before): ${fmt(textMs)}`);
} finally {
  await s.quit();
}
