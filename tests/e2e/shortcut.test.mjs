// The key-list window: its toggle, its content and its keys.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Key } from 'selenium-webdriver';
import { launch, waitFor } from './harness.mjs';
import { quitFully } from './session_bus.mjs';

test('the key list opens and closes with its toggle and lists the keys', async () => {
  const s = await launch();
  try {
    await s.window('main');
    assert.deepEqual(await s.invoke('open_shortcut', {}), { ok: true, value: null });
    await s.window('shortcut');
    assert.equal(await s.driver.getTitle(), 'Shortcuts');
    const page = await s.run(() => ({
      heading: document.querySelector('h1').textContent,
      hint: document.querySelector('.sc-hint').textContent,
      sections: [...document.querySelectorAll('h2')].map((h) => h.textContent),
      rows: [...document.querySelectorAll('.sc-list dt')].map((dt) => [dt.textContent, dt.nextElementSibling.textContent]),
      isMac: document.body.classList.contains('is-mac'),
      macNoteShown: getComputedStyle(document.querySelector('.sc-mac-note')).display !== 'none',
      strip: document.getElementById('sc-title-bar').getBoundingClientRect().height,
      drag: document.getElementById('sc-title-bar').hasAttribute('data-drag-region'),
    }));
    assert.equal(page.heading, 'Shortcut Keys');
    assert.equal(page.hint, 'Press F1 to Toggle');
    assert.deepEqual(page.sections, ['File Operations', 'View', 'Editing & Settings', 'Standard Editing']);
    assert.equal(page.rows.length, 5 + 17 + 10 + 15);
    for (const row of [
      ['Ctrl + N', '新規ファイル'],
      ['F11', 'フルスクリーン切替※Win/Linux'],
      ['Ctrl + Shift + @', '選択中のファイルの場所でターミナルを開く'],
      ['Alt + Shift + F', '簡易フォーマッタ（コードエディタモード時のみ）'],
    ])
      assert.ok(page.rows.some(([k, d]) => k === row[0] && d === row[1]), row.join(' '));
    assert.equal(page.isMac, false);
    assert.equal(page.macNoteShown, false);
    assert.equal(page.strip, 54);
    assert.ok(page.drag);

    await s.window('main');
    assert.deepEqual(await s.invoke('open_shortcut', {}), { ok: true, value: null });
    await waitFor(async () => !(await s.hasWindow('shortcut')), { message: 'the key list closed by its toggle' });
  } finally {
    await quitFully(s);
  }
});

test('F1 in the key list closes it; find, print and reload keys do nothing', async () => {
  const s = await launch();
  try {
    await s.window('main');
    await s.invoke('open_shortcut', {});
    await s.window('shortcut');
    await s.run(() => {
      window.__prevented = [];
      document.addEventListener('keydown', (e) => {
        setTimeout(() => window.__prevented.push([e.key, e.shiftKey, e.defaultPrevented]), 0);
      });
    });
    const press = async (modifiers, key) => {
      let a = s.driver.actions();
      for (const m of modifiers) a = a.keyDown(m);
      a = a.keyDown(key).keyUp(key);
      for (const m of [...modifiers].reverse()) a = a.keyUp(m);
      await a.perform();
    };
    for (const [mods, key] of [
      [[Key.CONTROL], 'f'],
      [[Key.CONTROL], 'p'],
      [[Key.CONTROL], 'r'],
      [[Key.CONTROL, Key.SHIFT], 'r'],
      [[Key.CONTROL, Key.SHIFT], 'f'],
    ])
      await press(mods, key);
    const seen = await s.waitForPage(() => window.__prevented.length >= 5 && window.__prevented);
    const byKey = seen.filter(([k]) => k.length === 1).map(([k, shift, prevented]) => [k.toLowerCase(), shift, prevented]);
    assert.deepEqual(byKey, [
      ['f', false, true],
      ['p', false, true],
      ['r', false, true],
      ['r', true, true],
      ['f', true, false],
    ]);
    assert.equal(await s.run(() => location.href), 'app://localhost/shortcut.html');
    // The window may be gone before the key is released.
    await press([], Key.F1).catch((e) => assert.equal(e.name, 'NoSuchWindowError'));
    await waitFor(async () => !(await s.hasWindow('shortcut')), { message: 'the key list closed by F1' });
  } finally {
    await quitFully(s);
  }
});
