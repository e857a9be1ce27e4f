// The Markdown preview with a 5 MB Japanese novel, cut as the main editor
// cuts it (Ctrl+M, "制限して表示"): from the update's arrival in the page to
// the markup in place, and to the next frame painted, median of N refreshes.
// Run: CALVENOR_BIN=build/calvenor2 tests/e2e/run-one.sh bench/markdown-render.mjs [N]
// (any runner giving it a display and a session bus will do).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { launch, waitFor } from '../tests/e2e/harness.mjs';
import { novel } from './novel.mjs';

const runs = Number(process.argv[2] ?? 11);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calvenor-bench-'));
const file = path.join(dir, 'novel.md');
fs.writeFileSync(file, novel(5 * 1024 * 1024));
const answers = path.join(dir, 'answers');
fs.mkdirSync(answers);
// The long-text question: "制限して表示".
fs.writeFileSync(path.join(answers, '0000.json'), 'true');

const s = await launch({ args: [file], env: { CALVENOR_TEST_DIALOGS: answers }, timeout: 60000 });
try {
  await s.window('main');
  await s.waitForPage(() => !!window.__editorApp?.started, { timeout: 60000 });
  await s.driver.actions().keyDown(Key.CONTROL).sendKeys('m').keyUp(Key.CONTROL).perform();
  await s.window('markdown', 30000);
  await s.waitForPage(() => window.__markdownPage?.updates > 0, { timeout: 30000 });
  await new Promise((r) => setTimeout(r, 1500));
  const rendered = [];
  const painted = [];
  let length = 0;
  const steps = {};
  for (let i = 0; i < runs; i++) {
    const before = await s.run(() => window.__markdownPage.updates);
    await s.driver.findElement({ id: 'btn-refresh' }).click();
    const t = await waitFor(() => s.run((b) => {
      const p = window.__markdownPage;
      const last = p.timings.at(-1);
      return p.updates > b && last.painted !== null && { ...last, steps: p.steps };
    }, before), { timeout: 30000, message: 'the refreshed render' });
    rendered.push(t.rendered - t.received);
    painted.push(t.painted - t.received);
    length = t.length;
    for (const k of Object.keys(t.steps)) (steps[k] ??= []).push(t.steps[k]);
  }
  const fmt = (xs) => `median ${median(xs).toFixed(1)} ms (min ${Math.min(...xs).toFixed(1)}, max ${Math.max(...xs).toFixed(1)})`;
  console.log(`5 MB novel cut to ${length} characters, ${runs} refreshes`);
  console.log(`  update arrived to markup in place: ${fmt(rendered)}`);
  console.log(`  update arrived to the next frame painted: ${fmt(painted)}`);
  console.log(`  of which ${Object.entries(steps).map(([k, xs]) => `${k} ${median(xs).toFixed(1)} ms`).join(', ')} (medians)`);
  console.log(`  load average: ${os.loadavg().map((l) => l.toFixed(1)).join(' ')}`);
} finally {
  await s.quit();
}
