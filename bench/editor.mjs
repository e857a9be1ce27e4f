// Main editor timings on the real program: open command to document shown
// and save for a 20 MB novel, and key-to-paint typing latency in a 5 MB document.
// Run: CALVENOR_BIN=build/calvenor2 tests/e2e/run-one.sh bench/editor.mjs
// (any runner giving it a display and a session bus will do). ROUNDS=n opens
// and saves n times (5 by default); TYPING=0 leaves the typing runs out.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch, sleep } from '../tests/e2e/harness.mjs';
import { novel } from './novel.mjs';

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calvenor-bench-'));
const big = path.join(dir, 'novel-20mb.txt');
const mid = path.join(dir, 'novel-5mb.txt');
const small = path.join(dir, 'story-10kb.txt');
fs.writeFileSync(big, novel(20 * 1024 * 1024));
fs.writeFileSync(mid, novel(5 * 1024 * 1024));
fs.writeFileSync(small, novel(10 * 1024));

const rounds = Number(process.env.ROUNDS ?? 5);
const withTyping = process.env.TYPING !== '0';
const s = await launch({ timeout: 120000 });
try {
  await s.window('main');
  await s.waitForPage(() => !!window.__editorApp?.started, { timeout: 30000 });

  const opens = [];
  for (let i = 0; i < rounds; i++) {
    const ms = await s.run(async (p) => {
      const a = window.__editorApp;
      const t0 = performance.now();
      const done = a.openOrSwitchTab(p);
      await new Promise((resolve) => {
        const tick = () => (a.activeTabPath === p ? requestAnimationFrame(() => setTimeout(resolve, 0)) : requestAnimationFrame(tick));
        tick();
      });
      const t = performance.now() - t0;
      await done;
      await a.closeTab(p);
      return t;
    }, big);
    opens.push(ms);
  }

  // Save: from the command to the tab marked clean, the file written.
  await s.run((p) => window.__editorApp.openOrSwitchTab(p), big);
  const saves = [];
  for (let i = 0; i < rounds; i++) {
    saves.push(
      await s.run(async () => {
        const a = window.__editorApp;
        a.editorView.dispatch({ changes: { from: 0, insert: 'x' } });
        const t0 = performance.now();
        await a.saveActiveFile();
        if (a.activeTab().isDirty) throw new Error('the save left the tab dirty');
        return performance.now() - t0;
      }),
    );
  }
  if (!fs.readFileSync(big, 'utf8').startsWith('x'.repeat(rounds))) throw new Error('the saves did not reach the file');
  await s.run((p) => window.__editorApp.closeTab(p), big);

  // Key to paint: from the key event's time stamp to the end of the frame
  // that shows its character.
  const typing = async (file) => {
    await s.run((p) => window.__editorApp.openOrSwitchTab(p), file);
    await s.run(() => {
      const a = window.__editorApp;
      a.editorView.dispatch({ selection: { anchor: Math.floor(a.editorView.state.doc.length / 2) }, scrollIntoView: true });
      a.editorView.focus();
      window.__lat = [];
      if (window.__onKey) return;
      window.__onKey = true;
      document.addEventListener(
        'keydown',
        (e) => {
          const t0 = e.timeStamp;
          requestAnimationFrame(() => setTimeout(() => window.__lat.push(performance.now() - t0), 0));
        },
        true,
      );
    });
    await sleep(500);
    const content = await s.driver.findElement({ css: '.cm-content' });
    for (let i = 0; i < 40; i++) {
      await content.sendKeys('x');
      await sleep(120);
    }
    await sleep(300);
    return (await s.run(() => window.__lat)).slice(5);
  };
  const lat = withTyping ? await typing(mid) : [];
  const base = withTyping ? await typing(small) : [];

  console.log(`open 20 MB novel -> shown: median ${median(opens).toFixed(0)} ms (runs: ${opens.map((x) => x.toFixed(0)).join(', ')})`);
  console.log(`save 20 MB novel -> written and marked clean: median ${median(saves).toFixed(0)} ms (runs: ${saves.map((x) => x.toFixed(0)).join(', ')})`);
  const report = (what, xs) => `typing latency in ${what}, key -> paint: median ${median(xs).toFixed(1)} ms, max ${Math.max(...xs).toFixed(1)} ms (${xs.length} keys)`;
  if (withTyping) {
    console.log(report('5 MB document', lat));
    console.log(report('10 KB document (the page and engine alone)', base));
  }
} finally {
  await s.quit();
  fs.rmSync(dir, { recursive: true, force: true });
}
