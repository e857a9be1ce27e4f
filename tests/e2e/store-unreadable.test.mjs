// A settings file that cannot be read is kept beside itself, never wiped, and
// the main window says so, with where the copy is.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { appDir, tempHome, waitFor } from './harness.mjs';
import { quitFully } from './session_bus.mjs';
import { start } from './settings-helpers.mjs';

const copiesOf = (dir, name) => fs.readdirSync(dir).filter((f) => f.startsWith(`${name}.unreadable-`)).sort();

test('a broken .settings.dat and .window-state.json are kept, told once in the main window, then replaced', async () => {
  const home = tempHome();
  const dir = appDir(home);
  fs.mkdirSync(dir, { recursive: true });
  // The last brace missing: every setting and the open tabs would be lost.
  const broken = '{\n  "editorAlign": "left",\n  "sessionFilePaths": ["/tmp/novel.md"]\n';
  const brokenGeometry = '{"main": {"x": 1, "y"';
  fs.writeFileSync(path.join(dir, '.settings.dat'), broken);
  fs.writeFileSync(path.join(dir, '.window-state.json'), brokenGeometry);

  const s = await start(home);
  try {
    const notice = await waitFor(
      () => s.run(() => {
        const el = document.getElementById('settings-unreadable-notice');
        return el && el.querySelectorAll('.notice-text').length === 2 ? el.innerText : null;
      }),
      { timeout: 15000, message: 'the notice in the main window' },
    );
    const [settingsCopy] = copiesOf(dir, '.settings.dat');
    const [geometryCopy] = copiesOf(dir, '.window-state.json');
    assert.ok(settingsCopy && geometryCopy, fs.readdirSync(dir).join(', '));
    assert.equal(fs.readFileSync(path.join(dir, settingsCopy), 'utf8'), broken);
    assert.equal(fs.readFileSync(path.join(dir, geometryCopy), 'utf8'), brokenGeometry);
    assert.match(notice, /設定を読み込めませんでした/);
    assert.match(notice, /既定の設定を使用しています/);
    assert.ok(notice.includes(path.join(dir, settingsCopy)), notice);
    assert.ok(notice.includes(path.join(dir, geometryCopy)), notice);

    // The page writes its record soon after start: over the broken file, never the copy.
    await waitFor(() => {
      try {
        return JSON.parse(fs.readFileSync(path.join(dir, '.settings.dat'), 'utf8'));
      } catch {
        return null;
      }
    }, { timeout: 10000, message: 'a fresh .settings.dat' });
    assert.equal(fs.readFileSync(path.join(dir, settingsCopy), 'utf8'), broken);

    // Closing the notice removes it; nothing tells it again in this run.
    await s.run(() => document.querySelector('#settings-unreadable-notice .notice-close').click());
    assert.equal(await s.run(() => !!document.getElementById('settings-unreadable-notice')), false);
  } finally {
    await quitFully(s);
  }
  // The next start reads the files written at exit: no notice, no new copy.
  JSON.parse(fs.readFileSync(path.join(dir, '.window-state.json'), 'utf8'));
  const again = await start(home);
  try {
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal(await again.run(() => !!document.getElementById('settings-unreadable-notice')), false);
    assert.equal(copiesOf(dir, '.settings.dat').length, 1);
    assert.equal(copiesOf(dir, '.window-state.json').length, 1);
  } finally {
    await quitFully(again);
  }
});
