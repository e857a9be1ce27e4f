// The board lays out its titles and labels with a faster path than the
// drawing kit's where nothing wraps. Whatever the path, each text must come
// out as the kit itself lays it out: the same lines, widths and size, and
// the node's box fitted to it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { click, nodeBox, startBoard, waitFor, workspace } from './idea-helpers.mjs';
import { button, writeArchive } from './idea-files-helpers.mjs';

const TITLES = [
  ['short Japanese', '場面 1'],
  ['Latin with spaces', 'The  opening scene'],
  ['two lines', '一行目\n二行目の方が長い'],
  ['wraps at the box width', '長い題名は二百ピクセルの幅で折り返されて次の行に続いていく'],
  ['surrogate pairs', '🌸桜の下で𠮷野と会う'],
  ['a blank line', '上\n\n下'],
];

test('titles, a group title and link labels are laid out as the kit lays them out; the loaded board answers a click', { timeout: 120000 }, async () => {
  const ws = workspace();
  const file = ws.file('titles.cvnd');
  const id = (i) => `node_title-${String(i).padStart(6, '0')}`;
  const canvas = {
    nodes: TITLES.map(([, title], i) => ({ id: id(i), type: 'file', file: `files/t${i}.md`, x: 40 + (i % 3) * 260, y: 60 + Math.floor(i / 3) * 160, width: 0, height: 0, title, parentId: null, isTemplateItem: false, placeholder: '' })),
    edges: [
      { id: 'link_a', fromNode: id(0), toNode: id(1), label: '伏線', type: 'arrow' },
      { id: 'link_b', fromNode: id(1), toNode: id(2), label: '二行の\nラベル', type: 'line' },
    ],
    groups: [{ id: 'group_t', x: 20, y: 20, width: 500, height: 400, label: '第一幕 🌸', childNodeIds: [id(0)], isTemplateRoot: false, archetype: '' }],
    metadata: { createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' },
  };
  await writeArchive(file, canvas, Object.fromEntries(TITLES.map((_, i) => [`files/t${i}.md`, ''])));
  const s = await startBoard(ws);
  try {
    ws.answer(file);
    await button(s, 'ip-load-button');
    await waitFor(() => s.run((f) => window.__ideaBoard.board.boardFilePath === f, file), { message: 'the board loaded' });
    const texts = await s.run(() => {
      const { board } = window.__ideaBoard;
      const out = [];
      // The kit's own text shape, under the board's: the reference layout.
      const laidOutByKit = (t) => {
        const Kit = Object.getPrototypeOf(t.constructor.prototype).constructor;
        const ref = new Kit({ ...t.attrs });
        const r = { lines: ref.textArr.map((l) => [l.text, l.width]), width: ref.width(), height: ref.height(), baseline: ref._baselineShift };
        ref.destroy();
        return r;
      };
      const layout = (t) => ({ lines: t.textArr.map((l) => [l.text, l.width]), width: t.width(), height: t.height(), baseline: t._baselineShift });
      for (const item of board.layer.getChildren()) {
        const name = item.name();
        const t = name === 'node-group' ? item.findOne('.text') : name === 'container-group' ? item.findOne('.group-title') : name === 'link-group' ? item.findOne('.link-label') : null;
        if (!t) continue;
        const bg = name === 'node-group' ? item.findOne('.background') : name === 'link-group' ? item.findOne('.link-label-bg') : null;
        out.push({ name, text: t.text(), own: layout(t), kit: laidOutByKit(t), box: bg && { width: bg.width(), height: bg.height() } });
      }
      return out;
    });
    assert.equal(texts.filter((t) => t.name === 'node-group').length, TITLES.length);
    assert.equal(texts.filter((t) => t.name === 'link-group').length, 2);
    assert.equal(texts.filter((t) => t.name === 'container-group').length, 1);
    for (const t of texts) {
      assert.deepEqual(t.own, t.kit, `${t.name} ${JSON.stringify(t.text)}`);
      if (t.box) assert.deepEqual(t.box, { width: t.kit.width, height: t.kit.height }, `the box of ${JSON.stringify(t.text)} fits its text`);
    }
    const wrapped = texts.find((t) => t.text === TITLES[3][1]);
    assert.ok(wrapped.own.lines.length > 1 && wrapped.own.width === 200, 'the long title wraps at the box width');
    assert.equal(texts.find((t) => t.text === TITLES[2][1]).own.lines.length, 2);

    // The loaded board answers the pointer: its hit canvas is drawn after its first frame.
    const box = await nodeBox(s, TITLES[4][1]);
    await click(s, box.cx, box.cy);
    await waitFor(() => s.run((t) => window.__ideaBoard.board.selectedNodes.map((n) => n.findOne('.text').text()).join() === t, TITLES[4][1]), { message: 'the clicked node selected' });
  } finally {
    await s.quit();
  }
});
