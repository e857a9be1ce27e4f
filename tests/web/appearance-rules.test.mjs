import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cssFontFamily, cssString, cssUrl } from '../../web/assets/shared/css-escape.js';
import { alignMargins, blurValue, editorWidth, fontSizeAllowed, glowShadow, spotlightRanges } from '../../web/assets/main/appearance-rules.js';

test('CSS values stay one token whatever the path or name holds', () => {
  const cases = [
    ['asset://localhost/%2Fhome%2Fa.jpg', 'url("asset://localhost/%2Fhome%2Fa.jpg")'],
    ["it's (1).jpg", `url("it's (1).jpg")`],
    ['a"b', 'url("a\\"b")'],
    ['back\\slash', 'url("back\\\\slash")'],
    ['line\nbreak', 'url("line\\a break")'],
  ];
  for (const [input, want] of cases) assert.equal(cssUrl(input), want, input);
  assert.equal(cssString('Noto "Sans"'), '"Noto \\"Sans\\""');
  assert.equal(cssFontFamily('  源ノ明朝 '), '"源ノ明朝"');
  assert.equal(cssFontFamily(''), '');
});

test('the escaped values are accepted by a CSS parser as written', async (t) => {
  let JSDOM;
  try {
    ({ JSDOM } = await import('jsdom'));
  } catch {
    t.skip('jsdom not installed');
    return;
  }
  const { window } = new JSDOM('<div></div>');
  const el = window.document.querySelector('div');
  for (const path of ["/tmp/a'b(c).png", '/tmp/q"uote).png', '/tmp/x\\y.png']) {
    el.style.setProperty('background-image', cssUrl(path));
    assert.notEqual(el.style.getPropertyValue('background-image'), '', path);
  }
});

test('editor width: digits, numbers, zero and junk', () => {
  const cases = [
    ['80', 'calc(80ch + 20px)', '80'],
    [80, 'calc(80ch + 20px)', '80'],
    ['120abc', 'calc(120ch + 20px)', '120'],
    ['0', '100%', '0'],
    [0, '100%', '0'],
    ['', '100%', '0'],
    ['wide', '100%', '0'],
    [null, '100%', '0'],
  ];
  for (const [input, css, stored] of cases) assert.deepEqual(editorWidth(input), { css, stored }, String(input));
});

test('alignment, blur and font-size limits', () => {
  assert.deepEqual(alignMargins('left'), { left: '30px', right: 'auto' });
  assert.deepEqual(alignMargins('right'), { left: 'auto', right: '30px' });
  assert.deepEqual(alignMargins('diagonal'), { left: 'auto', right: 'auto' });
  assert.equal(blurValue(0), 'none');
  assert.equal(blurValue(4), '4px');
  for (const [n, ok] of [[7, false], [8, true], [72, true], [73, false], [15.5, false]]) assert.equal(fontSizeAllowed(n), ok, String(n));
});

test('glow shadows from rgb, rgba and other colour forms', () => {
  const cases = [
    ['rgba(0, 50, 255, 0.5)', 5, '0 0 5px rgba(0, 50, 255, 0.5), 0 0 10px rgba(0, 50, 255, 0.4), 0 0 20px rgba(0, 50, 255, 0.3)'],
    ['rgb(10,20,30)', 2, '0 0 2px rgba(10, 20, 30, 1), 0 0 4px rgba(10, 20, 30, 0.9), 0 0 8px rgba(10, 20, 30, 0.8)'],
    ['rgba(1, 2, 3, 0.1)', 1, '0 0 1px rgba(1, 2, 3, 0.1), 0 0 2px rgba(1, 2, 3, 0), 0 0 4px rgba(1, 2, 3, 0)'],
    ['#00ff41', 5, '0 0 5px #00ff41'],
    ['rgba( 0, 50, 255, 0.5)', 5, '0 0 5px rgba( 0, 50, 255, 0.5)'],
  ];
  for (const [colour, r, want] of cases) assert.equal(glowShadow(colour, r), want, colour);
});

test('spotlight dims everything outside the cursor heading section', () => {
  const spot = (lines, cursor) => {
    const starts = [];
    let pos = 0;
    for (const l of lines) (starts.push(pos), (pos += l.length + 1));
    return { got: spotlightRanges(lines.length, (i) => ({ text: lines[i], from: starts[i] }), cursor, pos - 1), starts, len: pos - 1 };
  };
  const lines = ['# A', 'T1', '## B', 'T2', '# C', 'T3'];
  // cursor in T2: section B runs to C; A+T1 before the break that precedes B are dimmed
  let r = spot(lines, 3);
  assert.deepEqual(r.got, [[0, r.starts[2] - 1], [r.starts[4], r.len]]);
  // cursor in T1: section A ends at C
  r = spot(lines, 1);
  assert.deepEqual(r.got, [[r.starts[4], r.len]]);
  assert.deepEqual(spot(['intro', '# A', 'x'], 0).got, []);
  assert.deepEqual(spot([''], 0).got, []);
  // "#tag" is no heading
  assert.deepEqual(spot(['#tag', 'x'], 1).got, []);
  // Only the section's own lines are read.
  const read = new Set();
  const many = ['# A', ...Array(1000).fill('x'), '# B', 'y', '# C', ...Array(1000).fill('z')];
  spotlightRanges(many.length, (i) => (read.add(i), { text: many[i], from: i }), 1002, 5000);
  assert.deepEqual([...read].sort((a, b) => a - b), [1001, 1002, 1003]);
});
