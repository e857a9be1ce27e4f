// The terminal page's settings rules: font size and family, their live
// changes, and the start folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { emulatorOptions, fontChanges, fontFamilyList, fontSizePx, startFolder } from '../../web/assets/terminal/options.js';

test('points become pixels by round(size × 1.35), halves up; missing or zero is 10 points', () => {
  for (const [points, px] of [[10, 14], [12, 16], [14, 19], [undefined, 14], [null, 14], [0, 14], ['', 14], ['12', 16], [20, 27]])
    assert.equal(fontSizePx(points), px, String(points));
});

test('a chosen family goes first in double quotes; "default" or none gives the fallbacks alone', () => {
  const fallbacks = '"PlemolJP", "Consolas", monospace';
  assert.equal(fontFamilyList('default'), fallbacks);
  assert.equal(fontFamilyList(undefined), fallbacks);
  assert.equal(fontFamilyList(''), fallbacks);
  assert.equal(fontFamilyList('Noto Sans Mono CJK JP'), `"Noto Sans Mono CJK JP", ${fallbacks}`);
});

test('the emulator options carry the fonts and the fixed look', () => {
  const o = emulatorOptions({ fontFamily: 'default', fontSize: undefined });
  assert.equal(o.fontSize, 14);
  assert.equal(o.allowTransparency, true);
  assert.equal(o.cursorBlink, true);
  assert.equal(o.cursorStyle, 'block');
  assert.equal(o.theme.background, 'transparent');
  assert.equal(o.theme.cursor, '#00FF41');
  assert.equal(o.theme.brightWhite, '#e6e6e6');
  assert.equal(o.cols, undefined, 'the size stays the emulator default until the first fit');
});

test('a settings change touches only a non-zero size and a non-empty family', () => {
  const cases = [
    [{ codeFontSize: 12 }, [{ fontSize: 16 }]],
    [{ codeFontSize: 0 }, []],
    [{ codeFontFamily: '' }, []],
    [{ codeFontFamily: 'default' }, [{ fontFamily: '"PlemolJP", "Consolas", monospace' }]],
    [{ codeFontSize: 14, codeFontFamily: 'X' }, [{ fontSize: 19 }, { fontFamily: '"X", "PlemolJP", "Consolas", monospace' }]],
    [{ shellPath: '/bin/zsh', terminalDefaultCwd: '/tmp', isDarkMode: true }, []],
    [null, []],
  ];
  for (const [payload, expected] of cases) assert.deepEqual(fontChanges(payload), expected, JSON.stringify(payload));
});

test('the one-shot folder wins and is used up; an empty one is neither', () => {
  assert.deepEqual(startFolder('/docs', '/home/u'), { cwd: '/docs', clearOneShot: true });
  assert.deepEqual(startFolder('', '/home/u'), { cwd: '/home/u', clearOneShot: false });
  assert.deepEqual(startFolder(null, '/home/u'), { cwd: '/home/u', clearOneShot: false });
  assert.deepEqual(startFolder(undefined, ''), { cwd: null, clearOneShot: false });
  assert.deepEqual(startFolder(undefined, undefined), { cwd: null, clearOneShot: false });
});
