import { test } from 'node:test';
import assert from 'node:assert/strict';
import { extractHeadings, carryFoldState, visibleHeadings, headingPath, formatClock } from '../../web/assets/main/outline-logic.js';

const lines = (text) => text.split('\n');

test('which lines are headings', () => {
  for (const [line, expected] of [
    ['#word', null], ['# word', [1, 'word']], ['#\tword', [1, 'word']], ['#\u3000見出し', [1, '見出し']],
    ['## ', null], ['##   ', null], ['####### seven', [7, 'seven']], ['## 　前後に空白　 ', [2, '前後に空白']],
    [' # indented', null], ['#', null],
  ]) {
    const h = extractHeadings([line]);
    assert.deepEqual(h.length ? [h[0].level, h[0].text] : null, expected, JSON.stringify(line));
  }
});

test('positions count UTF-16 code units, surrogate pairs as two', () => {
  const h = extractHeadings(lines('😀字\n# A\n\n## B'));
  assert.deepEqual(h.map((x) => x.pos), [4, 9]);
});

test('a fenced block does not hide headings', () => {
  assert.equal(extractHeadings(lines('```\n# inside\n```')).length, 1);
});

test('fold state passes to a heading with the same position and text only', () => {
  const old = extractHeadings(lines('# A\n## B'));
  old[0].isCollapsed = true;
  old[1].isCollapsed = true;
  const next = carryFoldState(old, extractHeadings(lines('# A\n## C')));
  assert.deepEqual(next.map((h) => h.isCollapsed), [true, false]);
  const moved = carryFoldState(old, extractHeadings(lines('x\n# A')));
  assert.equal(moved[0].isCollapsed, false);
});

test('collapsing hides the deeper headings below, down to the next of its level', () => {
  const h = extractHeadings(lines('# A\n## B\n### C\n## D\n# E\n## F'));
  h[1].isCollapsed = true;
  assert.deepEqual(visibleHeadings(h).map((v) => v.heading.text), ['A', 'B', 'D', 'E', 'F']);
  h[0].isCollapsed = true;
  assert.deepEqual(visibleHeadings(h).map((v) => v.heading.text), ['A', 'E', 'F']);
  h[0].isCollapsed = false;
  assert.deepEqual(visibleHeadings(h).map((v) => v.heading.text), ['A', 'B', 'D', 'E', 'F']);
  assert.deepEqual(visibleHeadings(h).map((v) => v.foldable), [true, true, false, true, false]);
});

test('the heading path of the caret', () => {
  const doc = lines('# A\n\n## B\n\n### C\n\n\n\n## D\n\n');
  const h = extractHeadings(doc);
  const starts = [];
  let p = 0;
  for (const l of doc) (starts.push(p), (p += l.length + 1));
  const lineOf = (pos) => starts.filter((s) => s <= pos).length;
  assert.equal(headingPath(h, 6, lineOf), 'A > B > C');
  assert.equal(headingPath(h, 10, lineOf), 'A > D');
  assert.equal(headingPath(h, 1, lineOf), 'A');
  assert.equal(headingPath(extractHeadings(lines('x\n# A')), 1, (pos) => (pos < 2 ? 1 : 2)), '');
});

test('the clock', () => {
  assert.equal(formatClock(new Date(2024, 11, 14, 9, 5)), 'Dec 14 09:05');
  assert.equal(formatClock(new Date(2024, 0, 3, 23, 59)), 'Jan 3 23:59');
});
