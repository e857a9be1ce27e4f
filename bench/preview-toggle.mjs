// Ctrl+P in the main editor to the vertical preview's window open (its page
// loaded) and to its text laid out, median of N openings.
// Run: CALVENOR_BIN=build/calvenor2 tests/e2e/run-one.sh bench/preview-toggle.mjs [N]
// (any runner giving it a display and a session bus will do).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { launch, sleep, waitFor } from '../tests/e2e/harness.mjs';

const runs = Number(process.argv[2] ?? 11);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calvenor-bench-'));
const file = path.join(dir, 'story.md');
const lines = [];
for (let i = 0; i < 200; i++) lines.push(`　${i + 1}行目、雨の降る街を｜少年《しょうねん》は歩いていた。傘の骨は一本折れていた。`);
fs.writeFileSync(file, lines.join('\n'));

const s = await launch({ args: [file], timeout: 60000 });
const ctrlP = () => s.driver.actions().keyDown(Key.CONTROL).sendKeys('p').keyUp(Key.CONTROL).perform();
try {
  await s.window('main');
  await s.waitForPage(() => !!window.__editorApp?.started, { timeout: 30000 });
  const open = [];
  const start = [];
  const text = [];
  for (let i = 0; i < runs + 1; i++) {
    await s.window('main');
    await s.run(() => {
      window.__keyAt = null;
      window.addEventListener('keydown', () => (window.__keyAt ??= performance.timeOrigin + performance.now()), { capture: true, once: true });
    });
    await ctrlP();
    const keyAt = await s.waitForPage(() => window.__keyAt, { message: 'the key' });
    await s.window('preview');
    // The page's own clock: when it was loaded, and (polled) when its text was there.
    const t = await s.run(async () => {
      const nav = performance.getEntriesByType('navigation')[0];
      while (!document.querySelector('#content span.preview-line')) await new Promise((r) => setTimeout(r, 2));
      return { start: performance.timeOrigin, loaded: performance.timeOrigin + nav.domContentLoadedEventEnd, text: performance.timeOrigin + performance.now() };
    });
    if (i > 0) {
      // The first opening also starts the page's shared modules; it is left out.
      open.push(t.loaded - keyAt);
      start.push(t.start - keyAt);
      text.push(t.text - keyAt);
    }
    await s.window('main');
    await ctrlP();
    await waitFor(async () => !(await s.hasWindow('preview')), { message: 'the preview closed' });
    await sleep(300);
  }
  const fmt = (xs) => `median ${median(xs).toFixed(0)} ms (min ${Math.min(...xs).toFixed(0)}, max ${Math.max(...xs).toFixed(0)})`;
  console.log(`Ctrl+P to preview window open (page loaded), ${runs} runs: ${fmt(open)}`);
  console.log(`  of which key to the page's navigation start: ${fmt(start)}`);
  console.log(`Ctrl+P to preview text laid out (polled, an upper bound): ${fmt(text)}`);
} finally {
  await s.quit();
}
