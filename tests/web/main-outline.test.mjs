import { test } from 'node:test';
import assert from 'node:assert/strict';
import { EditorState, Text } from '@codemirror/state';
import { extractHeadings, extractDocHeadings, carryFoldState, visibleHeadings, headingPath, formatClock, updateHeadings, rowWindow } from '../../web/assets/main/outline-logic.js';

const lines = (text) => text.split('\n');

test('which lines are headings', () => {
  for (const [line, expected] of [
    ['#word', null], ['# word', [1, 'word']], ['#\tword', [1, 'word']], ['#\u3000見出し', [1, '見出し']],
    ['## ', null], ['##   ', null], ['####### seven', [7, 'seven']], ['## 　前後に空白　 ', [2, '前後に空白']],
    [' # indented', null], ['#', null],
  ]) {
    for (const h of [extractHeadings([line]), extractDocHeadings(Text.of(['x', line]))])
      assert.deepEqual(h.length ? [h[0].level, h[0].text] : null, expected, JSON.stringify(line));
  }
});

test('positions count UTF-16 code units, surrogate pairs as two', () => {
  const h = extractHeadings(lines('😀字\n# A\n\n## B'));
  assert.deepEqual(h.map((x) => x.pos), [4, 9]);
  assert.deepEqual(extractDocHeadings(Text.of(lines('😀字\n# A\n\n## B'))), h);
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
  // Skipped levels, and a lower heading after a deeper one.
  const byPos = (text) => extractHeadings(lines(text));
  assert.equal(headingPath(byPos('# A\n### C\nx'), 99, (pos) => pos), 'A > C');
  assert.equal(headingPath(byPos('## B\n# A\n### C'), 99, (pos) => pos), 'A > C');
  assert.equal(headingPath(byPos('### C\n## B'), 99, (pos) => pos), 'B');
});

const full = (doc) => extractHeadings(doc.toString().split('\n'));
const plain = (hs) => hs.map(({ level, text, pos }) => [level, text, pos]);

test('an edit re-reads only the lines it touched and gives what a full parse gives', () => {
  const base = '前書き\n# 第一章\n本文\n## 節\n本文\n# 第二章\n終わり';
  const at = (s) => base.indexOf(s);
  for (const [name, spec] of [
    ['typing in body text', { from: at('本文'), insert: 'あ' }],
    ['a new heading line', { from: at('本文'), insert: '## 新しい節\n' }],
    ['breaking a heading', { from: at('# 第二章') + 1, insert: 'x' }],
    ['making a heading', { from: 0, insert: '# ' }],
    ['joining a heading to the line above', { from: at('## 節') - 1, to: at('## 節') }],
    ['deleting across headings', { from: at('本文'), to: at('# 第二章') + 3 }],
    ['replacing everything', { from: 0, to: base.length, insert: '# 一\n# 二' }],
    ['emptying the document', { from: 0, to: base.length }],
    ['two changes at once', [{ from: at('前書き'), insert: '# 序\n' }, { from: base.length, insert: '\n## 後書き' }]],
    ['a heading text emptied', { from: at('第二章'), to: at('第二章') + 3 }],
  ]) {
    const state = EditorState.create({ doc: base });
    const tr = state.update({ changes: spec });
    const headings = full(state.doc);
    updateHeadings(headings, tr.changes, tr.newDoc);
    assert.deepEqual(plain(headings), plain(full(tr.newDoc)), name);
  }
});

test('a paste with more headings than a call takes arguments', () => {
  const state = EditorState.create({ doc: '# 前\n# 後' });
  const headings = full(state.doc);
  const tr = state.update({ changes: { from: 4, insert: '# 章\n'.repeat(300000) } });
  assert.equal(updateHeadings(headings, tr.changes, tr.newDoc), true);
  assert.equal(headings.length, 300002);
  assert.deepEqual([headings[0].text, headings[1].text, headings.at(-1).text, headings.at(-1).pos], ['前', '章', '後', 4 + 4 * 300000]);
});

test('random edits keep the incremental outline equal to a full parse', () => {
  let seed = 7;
  const rnd = (n) => ((seed = (seed * 1103515245 + 12345) % 2147483648) % n);
  const bits = ['# ', '## ', '\n', 'あ', '#', ' ', '見出し', '\n### 小\n'];
  let state = EditorState.create({ doc: '# A\nx\n## B\n' });
  const headings = full(state.doc);
  for (let i = 0; i < 500; i++) {
    const len = state.doc.length;
    const from = rnd(len + 1);
    const to = Math.min(len, from + (rnd(3) === 0 ? rnd(6) : 0));
    const tr = state.update({ changes: { from, to, insert: bits[rnd(bits.length)].repeat(rnd(3)) } });
    updateHeadings(headings, tr.changes, tr.newDoc);
    state = tr.state;
    assert.deepEqual(plain(headings), plain(full(state.doc)), `after edit ${i}`);
    assert.deepEqual(plain(extractDocHeadings(state.doc)), plain(headings), `read from the document after edit ${i}`);
  }
});

test('an edit keeps untouched headings and their fold state, and a retyped folded heading', () => {
  const state = EditorState.create({ doc: '# A\nx\n# B\ny' });
  const headings = full(state.doc);
  const [a, b] = headings;
  a.isCollapsed = b.isCollapsed = true;
  let tr = state.update({ changes: { from: 4, insert: 'more ' } });
  assert.equal(updateHeadings(headings, tr.changes, tr.newDoc), false, 'only moved');
  assert.equal(headings[0], a);
  assert.equal(headings[1], b);
  assert.deepEqual([b.pos, b.isCollapsed], [11, true]);
  tr = tr.state.update({ changes: { from: 11, to: 14, insert: '## B' } });
  assert.equal(updateHeadings(headings, tr.changes, tr.newDoc), true, 'a level changed');
  assert.deepEqual(headings.map((h) => h.isCollapsed), [true, true]);
});

test('typing in a title keeps the headings as the outline drew them, with their new titles', () => {
  const base = '# 一\n本文\n## 二\n本文\n# 三';
  const two = base.indexOf('二');
  for (const [name, spec, titles] of [
    ['a character typed at its end', { from: two + 1, insert: 'の' }, ['一', '二の', '三']],
    ['its title replaced', { from: two, to: two + 1, insert: '新しい節' }, ['一', '新しい節', '三']],
    ['the first and last titles at once', [{ from: 2, insert: '序' }, { from: base.length, insert: '終' }], ['序一', '二', '三終']],
  ]) {
    const state = EditorState.create({ doc: base });
    const headings = full(state.doc);
    const before = [...headings];
    headings[1].isCollapsed = true;
    const tr = state.update({ changes: spec });
    assert.equal(updateHeadings(headings, tr.changes, tr.newDoc), false, name);
    assert.ok(headings.every((h, i) => h === before[i]), `${name}: the same objects`);
    assert.deepEqual(headings.map((h) => h.text), titles, name);
    assert.deepEqual(plain(headings), plain(full(tr.newDoc)), name);
    assert.equal(headings[1].isCollapsed, true, `${name}: still folded`);
  }
});

test('the outline rows worth drawing for a scroll position', () => {
  for (const [args, expected] of [
    [[0, 260, 26, 5], { start: 0, end: 5 }],
    [[0, 260, 26, 1000], { start: 0, end: 21 }],
    [[2600, 260, 26, 1000], { start: 90, end: 121 }],
    [[26000, 260, 26, 1000], { start: 990, end: 1000 }],
    [[99999, 260, 26, 1000], { start: 1000, end: 1000 }],
    [[-50, 260, 26, 1000], { start: 0, end: 21 }],
    [[0, 260, 26, 0], { start: 0, end: 0 }],
  ])
    assert.deepEqual(rowWindow(...args), expected, JSON.stringify(args));
});

test('the clock', () => {
  for (const [date, shown] of [
    [new Date(2024, 11, 14, 9, 5), 'Dec 14 09:05'],
    [new Date(2024, 0, 3, 23, 59), 'Jan 3 23:59'],
    [new Date(2024, 5, 1, 0, 7), 'Jun 1 00:07'],
    [new Date(2025, 1, 28, 12, 0), 'Feb 28 12:00'],
  ])
    assert.equal(formatClock(date), shown);
});
