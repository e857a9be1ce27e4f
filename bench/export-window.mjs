// The export window: Ctrl+E in the main editor to the sheet filled (median
// of N openings), and the EPUB export of a 1 MB novel from its button to the
// success message (chapters cut from the sheet in the page, the book built
// and written by the native command), median of N.
// Run: CALVENOR_BIN=build/calvenor2 tests/e2e/run-one.sh bench/export-window.mjs [N]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { launch, sleep, waitFor } from '../tests/e2e/harness.mjs';
import { novel } from './novel.mjs';

const runs = Number(process.argv[2] ?? 7);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const fmt = (xs) => `median ${median(xs).toFixed(0)} ms (min ${Math.min(...xs).toFixed(0)}, max ${Math.max(...xs).toFixed(0)})`;

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calvenor-bench-'));
const answers = path.join(dir, 'answers');
fs.mkdirSync(answers);
const file = path.join(dir, 'novel.md');
fs.writeFileSync(file, novel(1 << 20));
let seq = 0;
const answer = (v) => fs.writeFileSync(path.join(answers, `${String(seq++).padStart(4, '0')}.json`), JSON.stringify(v));

const s = await launch({ args: [file], env: { CALVENOR_TEST_DIALOGS: answers }, timeout: 120000 });
const ctrlE = () => s.driver.actions().keyDown(Key.CONTROL).sendKeys('e').keyUp(Key.CONTROL).perform();
try {
  await s.window('main');
  await s.waitForPage(() => !!window.__editorApp?.started, { timeout: 60000 });
  const open = [];
  for (let i = 0; i < runs + 1; i++) {
    await s.window('main');
    await s.run(() => {
      window.__keyAt = null;
      window.addEventListener('keydown', () => (window.__keyAt ??= performance.timeOrigin + performance.now()), { capture: true, once: true });
    });
    await ctrlE();
    const keyAt = await s.waitForPage(() => window.__keyAt, { message: 'the key' });
    await s.window('export');
    const filled = await s.run(async () => {
      while (!document.querySelector('#content ruby, #content br')) await new Promise((r) => setTimeout(r, 2));
      return performance.timeOrigin + performance.now();
    });
    if (i > 0) open.push(filled - keyAt);
    if (i < runs) {
      await s.driver.actions().keyDown(Key.CONTROL).sendKeys('e').keyUp(Key.CONTROL).perform().catch(() => {});
      await waitFor(async () => !(await s.hasWindow('export')), { message: 'closed' });
      await sleep(300);
    }
  }
  console.log(`Ctrl+E to the sheet filled (1 MB novel; polled, an upper bound), ${runs} runs: ${fmt(open)}`);

  const epub = [];
  for (let i = 0; i < runs; i++) {
    await s.driver.findElement({ id: 'btn-epub' }).click();
    answer(path.join(dir, `book-${i}.epub`));
    const clickAt = Date.now();
    await s.driver.findElement({ id: 'btn-exec-epub' }).click();
    const alert = await waitFor(async () => s.driver.switchTo().alert().catch(() => null), { timeout: 120000, interval: 5, message: 'the alert' });
    epub.push(Date.now() - clickAt);
    await alert.accept();
  }
  const size = fs.statSync(path.join(dir, 'book-0.epub')).size;
  console.log(`EPUB of the 1 MB novel (${(size / 1024).toFixed(0)} KB), 保存... to the success message, ${runs} runs: ${fmt(epub)}`);
} finally {
  await s.quit();
  fs.rmSync(dir, { recursive: true, force: true });
}
