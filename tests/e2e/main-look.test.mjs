// Screenshots of the main window, light and dark, with three tabs of
// Japanese text, kept in tests/artifacts/ for a person to look at.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { freshScreenshot, repoRoot } from './harness.mjs';
import { workspace, withEditor, tabs } from './main-helpers.mjs';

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
