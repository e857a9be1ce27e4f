// Screenshots of the main window, light and dark, with three tabs of
// Japanese text, kept in tests/artifacts/ for a person to look at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { freshScreenshot, programPath, repoRoot } from './harness.mjs';
import { workspace, withEditor, tabs, editorText, visibleMainWindows } from './main-helpers.mjs';
import { Probe } from '../../bench/outside/probe.mjs';

const freshShot = (s) => freshScreenshot(s, '^calvenor-ver02$');

test('the main window with three tabs, light and dark', { timeout: 90000 }, async () => {
  const ws = workspace();
  await withEditor(ws, { args: [ws.file('one.md')] }, async (s) => {
    await s.run((a, b) => window.__editorApp.openOrSwitchTab(a).then(() => window.__editorApp.openOrSwitchTab(b)), ws.file('two.md'), ws.file('three.md'));
    await s.run((p) => window.__editorApp.openOrSwitchTab(p), ws.file('one.md'));
    await s.run(() => window.__editorApp.editorView.dispatch({ changes: { from: window.__editorApp.editorView.state.doc.length, insert: '\n　窓の外では、まだ雪が降り続いていた。' } }));
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal((await tabs(s)).paths.length, 3);
    assert.equal(await s.run(() => document.querySelectorAll('.file-entry').length), 3);
    const out = path.join(repoRoot, 'tests', 'artifacts');
    fs.mkdirSync(out, { recursive: true });
    fs.writeFileSync(path.join(out, 'main-light.png'), await freshShot(s), 'base64');
    await s.run(() => window.__editorApp.toggleDarkMode());
    fs.writeFileSync(path.join(out, 'main-dark.png'), await freshShot(s), 'base64');
    // No control is left to the web view's default look.
    const raw = await s.run(() => [...document.querySelectorAll('button')].filter((b) => getComputedStyle(b).borderStyle === 'outset').length);
    assert.equal(raw, 0);
  });
});

// The X server's own account of what a key redrew: the probe of the outside
// bench presses the key (XTest) and reads the window's next damage.
function xprobe() {
  const bin = path.join(path.dirname(programPath), 'bench', 'outside', 'bench_xprobe');
  assert.ok(fs.existsSync(bin), `${bin} is not built (make build builds it)`);
  return new Probe(bin);
}

test('a key typed into the editor redraws the text, not the side bar, and the status bar only after it', { timeout: 90000 }, async () => {
  const ws = workspace();
  await withEditor(ws, { args: [ws.file('one.md')] }, async (s) => {
    const [win] = visibleMainWindows();
    assert.ok(win, 'the main window is shown');
    const sideBarRight = await s.run(() => document.getElementById('sidebar-pane').getBoundingClientRect().right);
    const statusTop = await s.run(() => document.getElementById('status-bar').getBoundingClientRect().top);
    const probe = xprobe();
    try {
      assert.equal(await probe.next(), 'ready');
      await probe.ask(`focus ${win}`);
      await new Promise((r) => setTimeout(r, 500));
      const boxes = [];
      for (let i = 0; i < 5; i++) {
        const [what, , , x, y, , h] = (await probe.ask(`key ${win} a`)).split(' ');
        assert.equal(what, 'key');
        boxes.push({ x: Number(x), bottom: Number(y) + Number(h) });
        await new Promise((r) => setTimeout(r, 300));
      }
      assert.match(await editorText(s), /aaaaa/);
      // The first key may still redraw the tab's dirty mark and the outline.
      for (const { x } of boxes.slice(1)) assert.ok(x >= sideBarRight, `damage from x=${x}, the side bar ends at ${sideBarRight}`);
      // The bar's own frame follows the key's; a window drawn late (a busy
      // machine) can take both in one draw, so one key of the four may.
      const reaching = boxes.slice(1).filter(({ bottom }) => bottom > statusTop);
      assert.ok(reaching.length <= 1, `damage down to y=${reaching.map((b) => b.bottom).join(', ')}, the status bar starts at ${statusTop}`);
      // The counters still follow, a frame later.
      const count = await editorText(s).then((t) => `${t.length}C`);
      await s.waitForPage((c) => document.getElementById('status-char-count').textContent === c, { message: 'the character count' }, count);
    } finally {
      probe.end();
    }
  });
});
