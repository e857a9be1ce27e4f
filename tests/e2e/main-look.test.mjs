// Screenshots of the main window, light and dark, with three tabs of
// Japanese text, kept in tests/artifacts/ for a person to look at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { repoRoot, sleep } from './harness.mjs';
import { workspace, withEditor, tabs } from './main-helpers.mjs';

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

// Under Xvfb WebKit can hand the driver a frame from before the last change;
// a focused window resized by a pixel and back paints anew.
async function freshShot(s) {
  await s.invoke('plugin:window|set_focus', {});
  const ids = xdotool('search', '--name', '^calvenor-ver02$').split('\n').filter(Boolean);
  for (const id of ids) {
    const geo = Object.fromEntries(xdotool('getwindowgeometry', '--shell', id).split('\n').map((l) => l.split('=')));
    xdotool('windowsize', id, String(Number(geo.WIDTH) + 1), geo.HEIGHT);
    await sleep(300);
    xdotool('windowsize', id, geo.WIDTH, geo.HEIGHT);
  }
  await s.run(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await sleep(1000);
  return s.driver.takeScreenshot();
}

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
