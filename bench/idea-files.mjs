// Idea board files on the real program: Save As and Load of a board of
// 2,000 nodes (each with a short Japanese text) and LINKS links (default
// 3,000), through the title-bar buttons with the file dialogs answered, timed
// from the click to the file written (save) or the board rebuilt, unchanged
// and painted (load). ROUNDS rounds (default 5). The board loaded is stored
// the way the board writes its files (every entry stored); DEFLATE=1 loads
// the same board with its entries compressed, as another writer may leave it.
// Run: LINKS=0 CALVENOR_BIN=build/calvenor2 tests/e2e/run-one.sh bench/idea-files.mjs
import fs from 'node:fs';
import { launch } from '../tests/e2e/harness.mjs';
import { openBoard } from './idea-fixture.mjs';
import { workspace } from '../tests/e2e/main-helpers.mjs';
import JSZip from 'jszip';

const rounds = Number(process.env.ROUNDS ?? 5);
const linkCount = Number(process.env.LINKS ?? 3000);
const compression = process.env.DEFLATE === '1' ? 'DEFLATE' : 'STORE';
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

function bigCanvas(nodes = 2000, links = 3000, cols = 50) {
  const ids = Array.from({ length: nodes }, (_, i) => `node_bench-${String(i).padStart(6, '0')}`);
  const entries = {};
  const canvas = { nodes: [], edges: [], groups: [], metadata: { createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' } };
  ids.forEach((id, i) => {
    const file = `files/場面 ${i}_${id.slice(-6)}.md`;
    entries[file] = `### 場面 ${i}\n主人公は${i}番目の扉を開けた。`;
    canvas.nodes.push({ id, type: 'file', file, x: (i % cols) * 160, y: Math.floor(i / cols) * 90, width: 80, height: 43, title: `場面 ${i}`, parentId: null, isTemplateItem: false, placeholder: '' });
  });
  for (let i = 0; canvas.edges.length < links; i++) {
    const from = i % nodes;
    const to = canvas.edges.length < nodes - 1 ? from + 1 : (from + cols) % nodes;
    canvas.edges.push({ id: `link_bench-${canvas.edges.length}`, fromNode: ids[from], toNode: ids[to], label: i % 10 === 0 ? '伏線' : '', type: 'arrow' });
  }
  return { canvas, entries };
}

const ws = workspace();
const source = ws.file('big.cvnd');
const { canvas, entries } = bigCanvas(2000, linkCount);
const zip = new JSZip();
zip.folder('files');
for (const [name, text] of Object.entries(entries)) zip.file(name, text);
zip.file('canvas.json', JSON.stringify(canvas, null, 2));
fs.writeFileSync(source, await zip.generateAsync({ type: 'uint8array', compression }));

const s = await launch({ timeout: 120000, env: { CALVENOR_TEST_DIALOGS: ws.answers } });
try {
  await openBoard(s);

  const click = (id) => s.run((i) => {
    window.__ms = undefined;
    window.__painting = false;
    window.__t0 = performance.now();
    document.getElementById(i).click();
  }, id);
  const waitUntil = (fn, arg) => s.waitForPage(fn, { timeout: 60000, interval: 5 }, arg);
  const loads = [];
  const saves = [];
  for (let r = 0; r < rounds; r++) {
    ws.answer(source);
    await click('ip-load-button');
    // Rebuilt, then its first frame painted: the first draw of a new board is
    // part of the load, and left out it would be charged to the save after it.
    await waitUntil(([p, items]) => {
      const b = window.__ideaBoard.board;
      if (window.__ms !== undefined) return true;
      if (window.__painting || b.boardFilePath !== p || b.isBoardChanged || b.history.entries.length !== 1 || b.layer.getChildren().length < items) return false;
      window.__painting = true;
      requestAnimationFrame(() => setTimeout(() => (window.__ms = performance.now() - window.__t0)));
      return false;
    }, [source, canvas.nodes.length + canvas.edges.length]);
    loads.push(await s.run(() => window.__ms));

    const target = ws.file(`saved-${r}.cvnd`);
    ws.answer(target);
    await click('ip-save-as-button');
    await waitUntil((p) => {
      const b = window.__ideaBoard.board;
      if (b.boardFilePath !== p || b.isBoardChanged) return false;
      window.__ms = performance.now() - window.__t0;
      return true;
    }, target);
    saves.push(await s.run(() => window.__ms));
    if (r === 0) console.log(`archive loaded: ${(fs.statSync(source).size / 1024).toFixed(0)} KB (${compression}), saved: ${(fs.statSync(target).size / 1024).toFixed(0)} KB, ${canvas.nodes.length} nodes, ${canvas.edges.length} links`);
  }
  const counts = await s.run(() => {
    const snap = window.__ideaBoard.snapshot();
    return [snap.nodes.length, snap.links.length];
  });
  const fmt = (xs) => `median ${median(xs).toFixed(0)} ms (${xs.map((x) => x.toFixed(0)).join(', ')})`;
  console.log(`board on the canvas: ${counts[0]} nodes, ${counts[1]} links`);
  console.log(`load (button to board rebuilt and painted): ${fmt(loads)}`);
  console.log(`save as (button to file written): ${fmt(saves)}`);
} finally {
  await s.quit();
}
