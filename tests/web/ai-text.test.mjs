// The AI actions' cuts and texts, in UTF-16 code units.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  capReply, cleanCodeReply, codeSides, completionContext, contextLimit, missingLinkRequest, missingLinkSides, resultBlock,
} from '../../web/assets/main/ai-text.js';
import { readCount } from '../../web/assets/main/ai-length-dialog.js';

const quiet = (fn) => {
  const saved = [console.log, console.warn];
  console.log = console.warn = () => {};
  try {
    return fn();
  } finally {
    [console.log, console.warn] = saved;
  }
};

test('the reply cap and the "。" rule', () => {
  const withStopAt = (len, at) => 'あ'.repeat(at) + '。' + 'い'.repeat(len - at - 1);
  const cases = [
    ['stop at 1700 of 2500', withStopAt(2500, 1700), 2000, 1701],
    ['stop at 1500 of 2500', withStopAt(2500, 1500), 2000, 2000],
    ['1900 under the cap', withStopAt(1900, 1000), 2000, 1900],
    ['exactly the cap', 'x'.repeat(2000), 2000, 2000],
    ['stop just above 0.8 × cap', withStopAt(200, 81), 100, 82],
    ['stop at exactly 0.8 × cap', withStopAt(200, 80), 100, 100],
  ];
  for (const [name, reply, cap, want] of cases) assert.equal(quiet(() => capReply(reply, cap)).length, want, name);
  // Code units: a character outside the BMP counts two.
  assert.equal(quiet(() => capReply('😀'.repeat(10), 10)), '😀'.repeat(5));
});

test('context limits and their cloud clamps', () => {
  const cases = [
    [5000, 'gemini', 2000, 2000], [5000, 'groq', 2000, 2000], [5000, 'local', 2000, 5000], [5000, 'other', 2000, 5000],
    [5000, 'gemini', 4000, 4000], [undefined, 'gemini', 4000, 2000], [0, 'local', 2000, 2000], ['x', 'local', 2000, 2000], ['3000', 'local', 2000, 3000],
  ];
  for (const [stored, provider, max, want] of cases) assert.equal(quiet(() => contextLimit(stored, provider, max)), want, `${stored} ${provider} ${max}`);
  const doc = 'a'.repeat(10000);
  assert.equal(completionContext(doc, 6000, 2000).length, 2000);
  assert.equal(completionContext(doc, 100, 2000).length, 100);
  const sides = (limit) => Object.values(missingLinkSides(doc, 5000, limit)).map((s) => s.length);
  assert.deepEqual(sides(4000), [2640, 1320]);
  assert.deepEqual(sides(5000), [3300, 1650]);
  assert.deepEqual(sides(2000), [1320, 660]);
  assert.deepEqual(Object.values(missingLinkSides('abc', 1, 2000)), ['a', 'bc']);
  assert.deepEqual(Object.values(codeSides('x'.repeat(6000), 3000)).map((s) => s.length), [2500, 2500]);
});

test('the Missing Link request and the Edit block', () => {
  assert.equal(missingLinkRequest('前\n半', '後'), '\n【前半の文章】\n前\n半\n\n【後半の文章】\n後\n\n【指示】\n上記の間を埋める文章を執筆してください。\n');
  assert.equal(resultBlock('[Rewrite]', 'R'), '\n\n[Rewrite]\n----------------\nR\n----------------\n');
});

test('the code reply clean-up', () => {
  const cases = [
    ['```python\nx = 1\n```', 'x = 1'],
    ['```JS\nfoo()\n```\n', 'foo()'],
    ['<thought>plan\nmore</thought>', ''],
    ['<THOUGHT>a</Thought>y = 2  \n', 'y = 2'],
    ['a```b', 'ab'],
    ['  keep leading', '  keep leading'],
  ];
  for (const [reply, want] of cases) assert.equal(cleanCodeReply(reply), want, JSON.stringify(reply));
});

test('the summary length field reads decimal and full-width digits', () => {
  assert.equal(readCount('300'), 300);
  assert.equal(readCount('３００'), 300);
  assert.ok(Number.isNaN(readCount('')));
});
