// Idea board export timings on the real program: a board of 2,000 nodes and
// 3,000 links (50 columns) exported as Markdown, and boards of 200 and 2,000
// nodes as PNG, each from the menu click to the file written whole.
// Run: CALVENOR_BIN=build/calvenor2 tests/e2e/run-one.sh bench/idea-exports.mjs
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch } from '../tests/e2e/harness.mjs';
import { benchBoard, openBoard } from './idea-fixture.mjs';

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const board = (nodes, links, cols = 50) =>
  benchBoard(nodes, links, { cols, text: (i) => (i % 3 ? '' : `本文 ${i}\n二行目`) });

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calvenor-bench-'));
const answers = path.join(dir, 'answers');
fs.mkdirSync(answers);
let seq = 0;
const answer = (v) => fs.writeFileSync(path.join(answers, `${String(seq++).padStart(4, '0')}.json`), JSON.stringify(v));
const whole = (file, end) => fs.existsSync(file) && fs.readFileSync(file, 'latin1').endsWith(end);

const s = await launch({ timeout: 120000, env: { CALVENOR_TEST_DIALOGS: answers } });
try {
  await openBoard(s);
  // A board arrives as an undo brings one back: a history entry restored by Ctrl+Y.
  const load = (snap) =>
    s.run(async (text) => {
      const { board } = window.__ideaBoard;
      board.history.entries.splice(board.history.position + 1, Infinity, text);
      document.dispatchEvent(new KeyboardEvent('keydown', { key: 'y', ctrlKey: true, bubbles: true, cancelable: true }));
      while (board.history.position !== board.history.entries.length - 1 || !board.isRecordingHistory) await new Promise((r) => setTimeout(r, 5));
    }, JSON.stringify(snap));
  const exportOnce = async (format, file, end) => {
    answer(file);
    const t0 = performance.now();
    await (await s.driver.findElement({ css: '#ip-export-button' })).click();
    await (await s.driver.findElement({ css: `#ip-export-menu .export-item[data-format="${format}"]` })).click();
    while (!whole(file, end)) await new Promise((r) => setTimeout(r, 5));
    const ms = performance.now() - t0;
    const size = fs.statSync(file).size;
    fs.rmSync(file);
    return { ms, size };
  };
  const run = async (label, format, end, n = 5) => {
    const runs = [];
    for (let i = 0; i < n; i++) runs.push(await exportOnce(format, path.join(dir, `out-${i}.${format}`), end));
    console.log(`${label}: median ${median(runs.map((r) => r.ms)).toFixed(0)} ms (n=${n}), ${(runs[0].size / 1024).toFixed(0)} KiB`);
  };

  await load(board(2000, 3000));
  await run('Markdown, 2,000 nodes / 3,000 links', 'md', '\n');
  const mdMs = await s.run(() => {
    const out = [];
    for (let i = 0; i < 11; i++) {
      const t0 = performance.now();
      window.__ideaBoard.snapshot();
      out.push(performance.now() - t0);
    }
    return out.sort((a, b) => a - b)[5];
  });
  console.log(`  of which the snapshot read: ${mdMs.toFixed(1)} ms`);
  await run('PNG, 2,000 nodes (8,000 x 3,600 units, 16,000 x 7,200 px)', 'png', 'IEND\xaeB`\x82', 3);
  await load(board(200, 300, 20));
  await run('PNG, 200 nodes (3,200 x 900 units)', 'png', 'IEND\xaeB`\x82');
} finally {
  await s.quit();
  fs.rmSync(dir, { recursive: true, force: true });
}
