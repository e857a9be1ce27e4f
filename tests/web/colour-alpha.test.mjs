import { test } from 'node:test';
import assert from 'node:assert/strict';
import { colourAlpha } from '../../web/assets/shared/colour-alpha.js';

test('a colour text gives its opacity; one it cannot read counts as opaque', () => {
  const cases = [
    ['#eeeeee', 1],
    ['#eee', 1],
    ['#000c', 0xcc / 255],
    ['#00000080', 0x80 / 255],
    ['rgba(0, 0, 0, 0.8)', 0.8],
    [' rgba(16, 17, 28, 0.85) ', 0.85],
    ['rgba(26, 27, 38, 1)', 1],
    ['rgb(0 0 0 / 50%)', 0.5],
    ['hsla(120, 50%, 50%, 0.3)', 0.3],
    ['rgb(10, 20, 30)', 1],
    ['transparent', 0],
    ['TRANSPARENT', 0],
    ['ivory', 1],
    ['', 1],
    [undefined, 1],
    ['var(--x)', 1],
    ['rgba(0, 0, 0, 1.5)', 1],
    ['rgba(0, 0, 0, nonsense)', 1],
  ];
  for (const [text, alpha] of cases) assert.ok(Math.abs(colourAlpha(text) - alpha) < 1e-9, `${text}: ${colourAlpha(text)}`);
});
