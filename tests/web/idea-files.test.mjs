// The ".cvnd" file without the page: entry names, the archive's layout and
// "canvas.json" as written, round trips, and files that must be refused
// before a board is touched. Also the outline's tree and the template table.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import JSZip from 'jszip';
import { entryName, entryNames, boardToFile, writeBoardFile, readBoardFile, readNodeSizes } from '../../web/assets/idea_processor/board-file.js';
import { headingsOf, outlineSections, findHeadingLine } from '../../web/assets/idea_processor/outline-tree.js';
import { TEMPLATES, templateOrigin } from '../../web/assets/idea_processor/template-data.js';

const node = (id, title, more = {}) => ({ id, x: 0, y: 0, title, contentText: '', isTemplateItem: false, placeholder: '', parentId: null, ...more });
const group = (id, more = {}) => ({ id, x: 0, y: 0, width: 300, height: 200, title: 'グループ名', childNodeIds: [], isTemplateRoot: false, archetype: '', ...more });
const board = (nodes = [], links = [], groups = []) => ({ nodes, links, groups });
const NOW = new Date('2026-03-04T05:06:07.089Z');

test('entry names: first line, 15 units, forbidden signs, Untitled, the id\'s last six', () => {
  const rows = [
    ['a/b:c', 'node_x-a1b2c3', 'a_b_c_a1b2c3.md'],
    ['\\*?"<>|', 'node_123456', '________123456.md'],
    ['1234567890abcdefXYZ', 'node_000001', '1234567890abcde_000001.md'],
    ['主人公の旅立ち\n二行目', 'node_abcdef', '主人公の旅立ち_abcdef.md'],
    ['\n二行目だけ', 'node_abcdef', 'Untitled_abcdef.md'],
    ['', 'node_abcdef', 'Untitled_abcdef.md'],
    // Fourteen units, then a character of two: the cut keeps the pair whole by leaving it out.
    ['12345678901234😀end', 'node_abcdef', '12345678901234_abcdef.md'],
    ['1234567890123😀', 'node_abcdef', '1234567890123😀_abcdef.md'],
  ];
  for (const [title, id, want] of rows) assert.equal(entryName(title, id), want, JSON.stringify(title));
  for (const [title, id] of rows) assert.doesNotMatch(entryName(title, id), /[\uD800-\uDBFF](?![\uDC00-\uDFFF])/);
});

test('entry names that collide get a counter; each node keeps its own text through a round trip', async () => {
  const nodes = [
    node('node_1-aaaaaa', '同じ題名のとても長いタイトルです甲', { contentText: '一つ目' }),
    node('node_2-aaaaaa', '同じ題名のとても長いタイトルです乙', { contentText: '二つ目' }),
    node('node_3-aaaaaa', '同じ題名のとても長いタイトルです丙', { contentText: '三つ目' }),
  ];
  assert.deepEqual(entryNames(nodes), [
    '同じ題名のとても長いタイトルで_aaaaaa.md',
    '同じ題名のとても長いタイトルで_aaaaaa (2).md',
    '同じ題名のとても長いタイトルで_aaaaaa (3).md',
  ]);
  const { bytes } = await writeBoardFile(board(nodes), { now: NOW });
  const back = await readBoardFile(bytes);
  assert.deepEqual(back.snapshot.nodes.map((n) => n.contentText), ['一つ目', '二つ目', '三つ目']);
});

test('the archive as written: "files/", node entries in layer order, "canvas.json" last; all stored, UTF-8 names flagged', async () => {
  const snap = board(
    [node('node_b-bbbbbb', '敵', { x: 300, y: 200, contentText: '# 本文\n' }), node('node_a-aaaaaa', 'Hero')],
    [{ id: 'link_1', from: 'node_a-aaaaaa', to: 'node_b-bbbbbb', type: 'double_arrow', label: '' }],
    [group('group_1', { x: 250, y: 150, childNodeIds: ['node_b-bbbbbb', 'node_gone'] })],
  );
  const sizes = new Map([['node_b-bbbbbb', { width: 56, height: 43.2 }]]);
  const { bytes, metadata } = await writeBoardFile(snap, { now: NOW, sizes });
  assert.deepEqual(metadata, { createdAt: NOW.toISOString(), updatedAt: NOW.toISOString() });
  const zip = await JSZip.loadAsync(bytes);
  assert.deepEqual(Object.keys(zip.files), ['files/', 'files/敵_bbbbbb.md', 'files/Hero_aaaaaa.md', 'canvas.json']);
  assert.equal(await zip.file('files/敵_bbbbbb.md').async('string'), '# 本文\n');
  assert.equal(await zip.file('files/Hero_aaaaaa.md').async('string'), '');

  // Local headers: method 0 (stored), CRC and sizes present (no data descriptor), UTF-8 flag on the non-ASCII name.
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  const headers = [];
  for (let at = 0; view.getUint32(at, true) === 0x04034b50; ) {
    const flags = view.getUint16(at + 6, true);
    const size = view.getUint32(at + 18, true);
    const nameLength = view.getUint16(at + 26, true);
    const extra = view.getUint16(at + 28, true);
    const name = new TextDecoder().decode(bytes.subarray(at + 30, at + 30 + nameLength));
    headers.push({ name, method: view.getUint16(at + 8, true), utf8: (flags & 0x800) !== 0, descriptor: (flags & 0x8) !== 0, crc: view.getUint32(at + 14, true) !== 0 || size === 0 });
    at += 30 + nameLength + extra + size;
  }
  assert.deepEqual(headers.map((h) => [h.name, h.method, h.utf8, h.descriptor, h.crc]), [
    ['files/', 0, false, false, true],
    ['files/敵_bbbbbb.md', 0, true, false, true],
    ['files/Hero_aaaaaa.md', 0, false, false, true],
    ['canvas.json', 0, false, false, true],
  ]);

  const raw = await zip.file('canvas.json').async('string');
  assert.equal(raw, JSON.stringify(JSON.parse(raw), null, 2));
  assert.deepEqual(JSON.parse(raw), {
    nodes: [
      { id: 'node_b-bbbbbb', type: 'file', file: 'files/敵_bbbbbb.md', x: 50, y: 50, width: 56, height: 43.2, title: '敵', parentId: 'group_1', isTemplateItem: false, placeholder: '' },
      { id: 'node_a-aaaaaa', type: 'file', file: 'files/Hero_aaaaaa.md', x: 0, y: 0, width: 0, height: 0, title: 'Hero', parentId: null, isTemplateItem: false, placeholder: '' },
    ],
    edges: [{ id: 'link_1', fromNode: 'node_a-aaaaaa', toNode: 'node_b-bbbbbb', label: '', type: 'double_arrow' }],
    groups: [{ id: 'group_1', x: 250, y: 150, width: 300, height: 200, label: 'グループ名', isTemplateRoot: false, archetype: '', childNodeIds: ['node_b-bbbbbb', 'node_gone'], isCollapsed: false }],
    metadata: { createdAt: '2026-03-04T05:06:07.089Z', updatedAt: '2026-03-04T05:06:07.089Z' },
  });
  assert.match(raw, /"title": "敵"/, 'non-ASCII written as itself');

  const back = await readBoardFile(bytes);
  assert.deepEqual(back.snapshot.nodes[0], { ...snap.nodes[0], parentId: 'group_1' });
  assert.deepEqual(back.snapshot.groups[0].childNodeIds, ['node_b-bbbbbb']);
  assert.deepEqual(back.snapshot.links, snap.links);
});

test('an empty board: only "files/" and "canvas.json" with empty lists; a kept createdAt and a later updatedAt', async () => {
  const { bytes } = await writeBoardFile(board(), { now: NOW, metadata: { createdAt: '2020-01-01T00:00:00.000Z', updatedAt: 'x' } });
  const zip = await JSZip.loadAsync(bytes);
  assert.deepEqual(Object.keys(zip.files), ['files/', 'canvas.json']);
  const raw = await zip.file('canvas.json').async('string');
  assert.match(raw, /"nodes": \[\],\n  "edges": \[\],\n  "groups": \[\],/);
  assert.deepEqual(JSON.parse(raw).metadata, { createdAt: '2020-01-01T00:00:00.000Z', updatedAt: NOW.toISOString() });
});

async function archive(canvas, entries = {}) {
  const zip = new JSZip();
  for (const [name, text] of Object.entries(entries)) zip.file(name, text);
  if (canvas !== undefined) zip.file('canvas.json', typeof canvas === 'string' ? canvas : JSON.stringify(canvas));
  return zip.generateAsync({ type: 'uint8array', compression: 'DEFLATE' });
}

test('reading what other writers leave: defaults, contentText fallback, link types, missing ends and groups, no metadata', async () => {
  const bytes = await archive({
    nodes: [
      { id: 'n1', file: 'files/none.md', x: 1, y: 2, contentText: '予備の本文', parentId: 'g-missing' },
      { id: 'n2', file: 'files/two.md', x: 10, y: 10, title: '', parentId: 'g1', isTemplateItem: true, placeholder: 'ヒント' },
      { id: 'n3', file: 'files/empty.md', x: 0, y: 0, title: '三', contentText: 'from record' },
    ],
    edges: [
      { id: 'e1', fromNode: 'n1', toNode: 'n2' },
      { id: 'e2', fromNode: 'n1', toNode: 'n3', type: 'zigzag', label: 'ラベル' },
      { id: 'e3', fromNode: 'n2', toNode: 'n3', type: 'line' },
      { id: 'e4', fromNode: 'n1', toNode: 'nobody', type: 'line' },
    ],
    groups: [{ id: 'g1', x: 100, y: 200, width: 320, height: 240, childNodeIds: ['n1'], isCollapsed: true }],
  }, { 'files/two.md': 'ファイルの本文', 'files/empty.md': '' });
  const { snapshot, metadata } = await readBoardFile(bytes, { now: NOW });
  assert.deepEqual(snapshot.nodes, [
    { id: 'n1', x: 1, y: 2, title: 'New Node', contentText: '予備の本文', isTemplateItem: false, placeholder: '', parentId: 'g-missing' },
    { id: 'n2', x: 110, y: 210, title: 'New Node', contentText: 'ファイルの本文', isTemplateItem: true, placeholder: 'ヒント', parentId: 'g1' },
    { id: 'n3', x: 0, y: 0, title: '三', contentText: 'from record', isTemplateItem: false, placeholder: '', parentId: null },
  ]);
  assert.deepEqual(snapshot.links.map((l) => [l.id, l.type, l.label]), [['e1', 'arrow', ''], ['e2', 'arrow', 'ラベル'], ['e3', 'line', '']]);
  assert.deepEqual(snapshot.groups, [{ id: 'g1', x: 100, y: 200, width: 320, height: 240, title: 'グループ名', childNodeIds: ['n2'], isTemplateRoot: false, archetype: '' }]);
  assert.deepEqual(metadata, { createdAt: NOW.toISOString() });
  // Missing lists are empty.
  assert.deepEqual((await readBoardFile(await archive({}))).snapshot, board());
});

test('entry texts: the bytes the archive kit itself writes, and read back as the kit reads them, stored or compressed', async () => {
  const texts = ['', '本文 😀 𠮷', '\uFEFF先頭に BOM', 'a\r\nb', '孤立 \uD800 上', '孤立 \uDC00 下', '長'.repeat(40000)];
  const nodes = texts.map((t, i) => node(`node_t-00000${i}`, `題${i}`, { contentText: t }));
  const { bytes } = await writeBoardFile(board(nodes), { now: NOW });
  // The same archive made by the kit from the texts themselves.
  const { canvas, entries } = boardToFile(board(nodes), { now: NOW });
  const zip = new JSZip();
  zip.folder('files', { date: NOW });
  for (const e of entries) zip.file(e.name, e.text, { date: NOW, createFolders: false });
  zip.file('canvas.json', JSON.stringify(canvas, null, 2), { date: NOW, createFolders: false });
  assert.deepEqual(bytes, await zip.generateAsync({ type: 'uint8array', compression: 'STORE', platform: 'DOS' }));

  // Raw entry bytes, including some that are not UTF-8, in both kinds of archive.
  const raw = [[0xef, 0xbb, 0xbf, 0x41], [0xe6, 0x9c, 0xac], [0xff, 0xfe, 0x41], [0xe6, 0x9c], [0xed, 0xa0, 0x80]];
  for (const compression of ['STORE', 'DEFLATE']) {
    const z = new JSZip();
    const records = raw.map((b, i) => ({ id: `n${i}`, file: `files/${i}.md`, x: 0, y: 0 }));
    raw.forEach((b, i) => z.file(`files/${i}.md`, new Uint8Array(b)));
    z.file('canvas.json', JSON.stringify({ nodes: records }));
    const archiveBytes = await z.generateAsync({ type: 'uint8array', compression });
    const kit = await JSZip.loadAsync(archiveBytes);
    const expected = await Promise.all(raw.map((b, i) => kit.file(`files/${i}.md`).async('string')));
    const { snapshot } = await readBoardFile(archiveBytes);
    assert.deepEqual(snapshot.nodes.map((n) => n.contentText), expected, compression);
  }
});

test('files refused whole, with the texts the load alert shows', async () => {
  const cases = [
    ['not a ZIP', new TextEncoder().encode('plain text, no archive'), /end of central directory/],
    ['no canvas.json', await archive(undefined, { 'files/a.md': 'x' }), /^Error: Invalid format: canvas\.json not found$/],
    ['not JSON', await archive('{"nodes": ['), /^SyntaxError/],
    ['not an object', await archive('[1, 2]'), /^Error: Invalid format: canvas\.json is not an object$/],
    ['nodes not a list', await archive({ nodes: { id: 'n' } }), /^Error: Invalid format: nodes is not a list$/],
    ['a node not a record', await archive({ nodes: [42] }), /^Error: Invalid format: nodes\[0\] is not a record$/],
    ['a node without a position', await archive({ nodes: [{ id: 'n', x: 'left', y: 0 }] }), /^Error: Invalid format: node 0 x is not a number$/],
    ['a group without a size', await archive({ groups: [{ id: 'g', x: 0, y: 0 }] }), /^Error: Invalid format: group 0 width is not a number$/],
    ['a node without an id', await archive({ nodes: [{ x: 0, y: 0 }] }), /^Error: Invalid format: node 0 has no id$/],
  ];
  for (const [what, bytes, text] of cases) {
    await assert.rejects(readBoardFile(bytes), (err) => {
      assert.match(String(err), text, what);
      return true;
    });
  }
});

test('node sizes are read from the layer\'s backgrounds; boardToFile takes them', () => {
  const layer = { children: [{ attrs: { name: 'node-group', id: 'n1' }, children: [{ attrs: { name: 'background', width: 80, height: 40 } }, { attrs: { name: 'text' } }] }, { attrs: { name: 'container-group', id: 'g' }, children: [] }] };
  const sizes = readNodeSizes(layer);
  assert.deepEqual([...sizes], [['n1', { width: 80, height: 40 }]]);
  const { canvas } = boardToFile(board([node('n1', 'a')]), { sizes, now: NOW });
  assert.deepEqual([canvas.nodes[0].width, canvas.nodes[0].height], [80, 40]);
});

test('outline: level 3 to 6 headings only, an ideographic space counts; first occurrence of a line', () => {
  const text = ['# one', '## two', '### 三', '###\u3000全角', '####### seven', '######\tsix', '###nospace', '### 三', '#### 四\r'].join('\n');
  assert.deepEqual(headingsOf(text).map((h) => [h.level, h.text, h.line]), [
    [3, '三', '### 三'],
    [3, '全角', '###\u3000全角'],
    [6, 'six', '######\tsix'],
    [3, '三', '### 三'],
    [4, '四\r', '#### 四\r'],
  ]);
  assert.deepEqual(headingsOf(''), []);
  assert.deepEqual(findHeadingLine(text, '### 三'), { start: 13, end: 18, lineNumber: 3 });
  assert.equal(findHeadingLine(text, '### 無い'), null);
});

test('outline: groups and nodes in Japanese order, equal titles in layer order, the last group wins, Others last', () => {
  const nodes = [node('n1', 'いぬ'), node('n2', 'あひる'), node('n3', ''), node('n4', 'うし'), node('n5', 'あひる')];
  const groups = [group('g1', { title: '動物', childNodeIds: ['n1', 'n2', 'gone'] }), group('g2', { title: '', childNodeIds: ['n1'] }), group('g3', { title: '動物', childNodeIds: [] })];
  const sections = outlineSections(board(nodes, [], groups));
  // n1 is in the lists of g2 and g1: g1 comes later in title order ('' first).
  assert.deepEqual(sections.map((s) => [s.key, s.label, s.nodes.map((n) => n.id)]), [
    ['g2', 'Group', []],
    ['g1', '動物', ['n2', 'n1']],
    ['g3', '動物', []],
    ['others-group', 'Others', ['n3', 'n5', 'n4']],
  ]);
  assert.deepEqual(outlineSections(board()), []);
});

test('templates: the four tables, the ring and the origin', () => {
  const rows = Object.entries(TEMPLATES).map(([k, t]) => [k, t.title, t.items.length, t.links.length, t.size.join('x')]);
  assert.deepEqual(rows, [
    ['greimas', '行為者モデル', 6, 5, '650x350'],
    ['heros-journey', "英雄の旅 (Hero's Journey)", 12, 12, '900x700'],
    ['beat-sheet', 'エッセンシャル・ビートシート', 12, 11, '1050x550'],
    ['three-act-structure', '三幕構成', 3, 2, '800x250'],
  ]);
  const ring = TEMPLATES['heros-journey'].items.map((i) => [Math.round(i.x * 10) / 10, Math.round(i.y * 10) / 10]);
  assert.deepEqual(ring.slice(0, 4), [[450, 70], [640, 107.5], [779.1, 210], [830, 350]]);
  assert.deepEqual(ring[9], [70, 350]);
  assert.deepEqual(TEMPLATES['heros-journey'].links.at(-1), [11, 0]);
  const g = TEMPLATES.greimas;
  assert.deepEqual(g.links.map(([a, b]) => `${g.items[a].title}→${g.items[b].title}`), ['主体→対象', '送り手→対象', '対象→受け手', '援助者→主体', '敵対者→主体']);
  assert.ok(TEMPLATES['beat-sheet'].items.every((i) => i.placeholder === ''));
  assert.deepEqual(TEMPLATES['three-act-structure'].items.map((i) => [i.x, i.y]), [[150, 150], [400, 150], [650, 150]]);
  assert.deepEqual(templateOrigin({ x: 100, y: -50, scale: 2 }, 640, 592), { x: 110 - 400, y: 173 - 300 });
});
