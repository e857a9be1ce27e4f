// The board's DOM-free logic: the undo list, snapshots read from a layer and
// back from text, link routing, zoom steps, the glow, the palette and work in slices.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { JSDOM } from 'jsdom';
import { createHistory, pushEntry, stepBack, stepForward, clearEntries, HISTORY_LIMIT } from '../../web/assets/idea_processor/history-list.js';
import { readSnapshot, serialiseSnapshot, parseSnapshot, isEmptySnapshot } from '../../web/assets/idea_processor/snapshot.js';
import { boxExit, linkEnds, zoomAt, viewCentre, boxesTouch, spanBox } from '../../web/assets/idea_processor/geometry.js';
import { boardPalette, glowShadow, boardFont } from '../../web/assets/idea_processor/palette.js';

test('history: 50 entries at most, the 51st drops the oldest and the position stays at the last', () => {
  const h = createHistory();
  for (let i = 0; i < HISTORY_LIMIT; i++) pushEntry(h, `s${i}`);
  assert.equal(h.position, 49);
  pushEntry(h, 's50');
  assert.equal(h.entries.length, 50);
  assert.equal(h.entries[0], 's1');
  assert.equal(h.position, 49);
  let undos = 0;
  while (stepBack(h) !== null) undos++;
  assert.equal(undos, 49);
  assert.equal(h.entries[h.position], 's1');
});

test('history: a new change after undos cuts the redo chain; the ends do nothing', () => {
  const h = createHistory();
  assert.equal(stepBack(h), null);
  for (const s of ['a', 'b', 'c', 'd']) pushEntry(h, s);
  assert.equal(stepForward(h), null);
  assert.equal(stepBack(h), 'c');
  assert.equal(stepBack(h), 'b');
  assert.equal(stepForward(h), 'c');
  assert.equal(stepBack(h), 'b');
  pushEntry(h, 'e');
  assert.deepEqual(h.entries, ['a', 'b', 'e']);
  assert.equal(h.position, 2);
  assert.equal(stepForward(h), null);
  assert.equal(stepBack(h), 'b');
  assert.equal(stepBack(h), 'a');
  assert.equal(stepBack(h), null);
  clearEntries(h);
  pushEntry(h, 'fresh');
  assert.deepEqual([h.entries, h.position], [['fresh'], 0]);
});

// A stand-in for the canvas layer: attribute records and child lists, as the canvas kit keeps them.
const shape = (name, attrs = {}, children = []) => ({ attrs: { name, ...attrs }, children });
const item = (name, { id, x, y, attrs = {}, children = [] }) => ({ attrs: { name, id, x, y, ...attrs }, children });
const layerOf = (items) => ({ children: items });

test('snapshot: read from the layer with defaults, incomplete items left out, and back from text unchanged', () => {
  const a = item('node-group', { id: 'node_a', x: 10, y: 20, children: [shape('background'), shape('text', { text: '主人公' })] });
  const b = item('node-group', {
    id: 'node_b', x: -5.5,
    attrs: { contentText: '# 本文', isTemplateItem: true, placeholder: 'ヒント', parentId: 'group_g' },
    children: [shape('background'), shape('text', { text: '敵\n二行目' })],
  });
  const titleless = item('node-group', { id: 'node_x', children: [shape('background')] });
  const link = item('link-group', { id: 'link_1', attrs: { nodes: [a, b], linkType: 'double_arrow' }, children: [shape('link-shape'), shape('link-label-group', {}, [shape('link-label-bg'), shape('link-label', { text: '対立' })])] });
  const typeless = item('link-group', { id: 'link_2', attrs: { nodes: [a, b] } });
  const oneEnd = item('link-group', { id: 'link_3', attrs: { nodes: [a], linkType: 'arrow' } });
  const group = item('container-group', {
    id: 'group_g', x: 1, y: 2, attrs: { childNodeIds: ['node_b', 'node_gone'], isTemplateRoot: true, archetype: 'greimas' },
    children: [shape('group-bg', { width: 320, height: 240 }), shape('group-title', { text: '幕' })],
  });
  const tool = item('selection-rect', { id: '' });
  const snap = readSnapshot(layerOf([group, link, typeless, oneEnd, a, b, titleless, tool]));
  assert.deepEqual(snap, {
    nodes: [
      { id: 'node_a', x: 10, y: 20, title: '主人公', contentText: '', isTemplateItem: false, placeholder: '', parentId: null },
      { id: 'node_b', x: -5.5, y: 0, title: '敵\n二行目', contentText: '# 本文', isTemplateItem: true, placeholder: 'ヒント', parentId: 'group_g' },
    ],
    links: [{ id: 'link_1', from: 'node_a', to: 'node_b', type: 'double_arrow', label: '対立' }],
    groups: [{ id: 'group_g', x: 1, y: 2, width: 320, height: 240, title: '幕', childNodeIds: ['node_b', 'node_gone'], isTemplateRoot: true, archetype: 'greimas' }],
  });
  assert.deepEqual(parseSnapshot(serialiseSnapshot(snap)), snap);
  assert.equal(isEmptySnapshot(snap), false);
  assert.equal(isEmptySnapshot(readSnapshot(layerOf([tool]))), true);
  // The recorded text does not follow later changes of the list it was read from.
  const text = serialiseSnapshot(snap);
  snap.groups[0].childNodeIds.push('node_new');
  assert.deepEqual(parseSnapshot(text).groups[0].childNodeIds, ['node_b', 'node_gone']);
});

test('snapshot: entries the board could not rebuild are refused', () => {
  const ok = { nodes: [], links: [], groups: [] };
  const cases = [
    ['not json', /JSON|Unexpected/],
    ['null', /not a board snapshot/],
    [JSON.stringify({ nodes: [], links: [] }), /not a board snapshot/],
    [JSON.stringify({ ...ok, nodes: [{ id: 'node_a', x: 'left', y: 0 }] }), /x is not a number/],
    [JSON.stringify({ ...ok, nodes: [{ x: 0, y: 0 }] }), /has no id/],
    [JSON.stringify({ ...ok, groups: [{ id: 'g', x: 0, y: 0, width: null, height: 1 }] }), /width is not a number/],
    [JSON.stringify({ ...ok, links: [{ id: 'l', from: 'a' }] }), /to has no id/],
  ];
  for (const [text, err] of cases) assert.throws(() => parseSnapshot(text), err, text);
});

test('routing: a link leaves each box where the line between the centres crosses its edge', () => {
  const box = { x: 0, y: 0, width: 100, height: 50 };
  const rows = [
    [[200, 25], { x: 100, y: 25 }], // straight right: the right edge
    [[50, -100], { x: 50, y: 0 }], // straight up: the top edge
    [[150, 125], { x: 75, y: 50 }], // diagonal: the bottom edge comes first
    [[50.05, 25.05], { x: 50, y: 25 }], // centres on top of each other: the centre
  ];
  for (const [[tx, ty], want] of rows) assert.deepEqual(boxExit(box, tx, ty), want, `${tx},${ty}`);
  const ends = linkEnds({ x: 0, y: 0, width: 100, height: 50 }, { x: 300, y: 0, width: 100, height: 50 });
  assert.deepEqual(ends, { start: { x: 100, y: 25 }, end: { x: 300, y: 25 } });
  assert.equal(linkEnds({ x: NaN, y: 0, width: 1, height: 1 }, box), null);
});

test('zoom: one wheel step keeps the point under the pointer, within 0.1 to 5', () => {
  const v = zoomAt({ x: 0, y: 0, scale: 1 }, { x: 100, y: 50 }, 0);
  assert.ok(Math.abs(v.scale - 1.1) < 1e-12);
  assert.ok(Math.abs(v.x - -10) < 1e-9 && Math.abs(v.y - -5) < 1e-9);
  assert.equal(zoomAt({ x: 0, y: 0, scale: 5 }, { x: 0, y: 0 }, -3).scale, 5);
  assert.equal(zoomAt({ x: 0, y: 0, scale: 0.1 }, { x: 0, y: 0 }, 3).scale, 0.1);
  const out = zoomAt({ x: 40, y: 40, scale: 2 }, { x: 140, y: 40 }, 1);
  // The board point under the pointer (50, 0) stays there.
  assert.ok(Math.abs((140 - out.x) / out.scale - 50) < 1e-9);
  assert.deepEqual(viewCentre({ x: 100, y: 0, scale: 2 }, 800, 600), { x: 150, y: 150 });
  assert.equal(boxesTouch({ x: 0, y: 0, width: 10, height: 10 }, { x: 10, y: 10, width: 5, height: 5 }), true);
  assert.equal(boxesTouch({ x: 0, y: 0, width: 10, height: 10 }, { x: 10.5, y: 0, width: 5, height: 5 }), false);
  assert.deepEqual(spanBox({ x: 10, y: 5 }, { x: 0, y: 20 }), { x: 0, y: 5, width: 10, height: 15 });
});

test('glow: three fading rings for rgb and rgba text, two plain ones for anything else', () => {
  const rows = [
    ['rgba(0, 255, 65, 0.5)', 5, '0 0 5px rgba(0, 255, 65, 0.5), 0 0 10px rgba(0, 255, 65, 0.4), 0 0 20px rgba(0, 255, 65, 0.3)'],
    ['rgba(10,20,30,0.1)', 2, '0 0 2px rgba(10, 20, 30, 0.1), 0 0 4px rgba(10, 20, 30, 0), 0 0 8px rgba(10, 20, 30, 0)'],
    ['rgb(1, 2, 3)', 3, '0 0 3px rgba(1, 2, 3, 1), 0 0 6px rgba(1, 2, 3, 0.9), 0 0 12px rgba(1, 2, 3, 0.8)'],
  ];
  for (const [c, r, want] of rows) assert.deepEqual(glowShadow(c, r), { parsed: true, value: want }, c);
  for (const c of ['#00ff41', 'rgba( 0, 255, 65, 0.5)', 'hsl(120, 100%, 50%)'])
    assert.deepEqual(glowShadow(c, 4), { parsed: false, value: `0 0 4px ${c}, 0 0 8px ${c}` }, c);
});

test('palette: light defaults, inline overrides in light mode only, the fixed dark column', () => {
  const { window } = new JSDOM('<!doctype html><html><body></body></html>');
  const root = window.document.documentElement;
  const body = window.document.body;
  assert.deepEqual(boardPalette(root, body), {
    text: '#111111', link: '#111111', selection: 'rgba(203, 7, 7, 0.4)', nodeBg: 'transparent', labelBackground: '#fafae0', heading: '#cb0707ff',
  });
  root.style.setProperty('--editor-text-color', ' #224466 ');
  root.style.setProperty('--window-bg-color', '');
  const light = boardPalette(root, body);
  assert.equal(light.text, '#224466');
  assert.equal(light.link, '#224466');
  assert.equal(light.labelBackground, '#fafae0');
  body.classList.add('dark-mode');
  assert.deepEqual(boardPalette(root, body), {
    text: '#cccccc', link: '#cccccc', selection: 'rgba(211, 16, 16, 0.4)', nodeBg: 'transparent', labelBackground: '#4f4f4f', heading: '#d31010ff',
  });
  assert.equal(boardFont(root), 'serif-ja, serif');
  root.style.setProperty('--user-font-family', '"Noto Serif CJK JP"');
  assert.equal(boardFont(root), 'Noto Serif CJK JP');
});

test('work in slices: nothing before the frame, other tasks run between slices, a cancel stops it', async () => {
  const frames = [];
  globalThis.requestAnimationFrame = (f) => frames.push(f);
  globalThis.cancelAnimationFrame = (id) => (frames[id - 1] = null);
  const { inSlicesAfterFrame } = await import('../../web/assets/idea_processor/slices.js');
  const busy = (ms) => {
    const end = performance.now() + ms;
    while (performance.now() < end);
  };
  const runFrame = () => frames.splice(0).forEach((f) => f?.());
  const until = (fn) =>
    new Promise((resolve) => {
      const poll = () => (fn() ? resolve() : setTimeout(poll, 1));
      poll();
    });

  const order = [];
  let steps = 0;
  inSlicesAfterFrame(() => {
    busy(1);
    order.push('step');
    return ++steps === 20;
  });
  await new Promise((r) => setTimeout(r, 10));
  assert.equal(steps, 0, 'ran before the frame');
  runFrame();
  setTimeout(() => order.push('other task'));
  await until(() => steps === 20);
  const other = order.indexOf('other task');
  assert.ok(other > 0 && other < order.length - 1, `no other task between slices: ${order.join()}`);

  let cancelledSteps = 0;
  const cancelEarly = inSlicesAfterFrame(() => ++cancelledSteps > 100);
  cancelEarly();
  runFrame();
  await new Promise((r) => setTimeout(r, 10));
  assert.equal(cancelledSteps, 0, 'ran after a cancel before the frame');

  let midSteps = 0;
  const cancelMid = inSlicesAfterFrame(() => {
    busy(1);
    return ++midSteps > 1000;
  });
  runFrame();
  await until(() => midSteps > 10);
  cancelMid();
  const seen = midSteps;
  await new Promise((r) => setTimeout(r, 20));
  assert.equal(midSteps, seen, 'went on after the cancel');
});
