// A small board with Japanese titles built as a user builds it, shared by the
// export and AI tests, and readers of what the board page sent out.
import zlib from 'node:zlib';
import { Key, click, composeInto, doubleClick, isEditing, nodeBox, press, waitFor } from './idea-helpers.mjs';
import { spyRequests } from './main-helpers.mjs';

const C = Key.CONTROL;

const nodeCount = (s) => s.run(() => window.__ideaBoard.snapshot().nodes.length);

/**
 * A node by double-click, its title typed through the input method. On a
 * loaded machine the two clicks can land more than the 400 ms of a
 * double-click apart; then no node was made and the double-click is repeated.
 */
export async function nodeAt(s, x, y, title, readings) {
  const before = await nodeCount(s);
  for (let attempt = 1; ; attempt++) {
    await doubleClick(s, x, y);
    try {
      await waitFor(() => isEditing(s), { message: `title editor for ${title}`, timeout: 4000 });
      break;
    } catch (err) {
      if (attempt === 3 || (await nodeCount(s)) !== before) throw err;
    }
  }
  await composeInto(s, title, { readings });
  await press(s, [C], Key.ENTER);
  await waitFor(async () => !(await isEditing(s)), { message: `title of ${title} committed` });
}

/** Where the middle of the n-th link's first line is on the screen. */
export const linkMiddle = (s, n = 0) =>
  s.run((i) => {
    const { board } = window.__ideaBoard;
    const link = board.layer.getChildren((c) => c.name() === 'link-group')[i];
    const p = (link.findOne('.link-shape') ?? link.findOne('.link-shape-1')).points();
    const o = board.container.getBoundingClientRect();
    return { x: (p[0] + p[2]) / 2 + o.left, y: (p[1] + p[3]) / 2 + o.top };
  }, n);

/**
 * The group "グループ名" (Ctrl+G) holding 主人公 and 敵役, an arrow between them
 * labelled 対立, and the loose 協力者 joined to 敵役 by a line.
 */
export async function buildStoryBoard(s) {
  await press(s, [C], 'g');
  await waitFor(async () => (await s.run(() => window.__ideaBoard.snapshot().groups.length)) === 1, { message: 'group' });
  await nodeAt(s, 190, 240, '主人公', ['しゅ', 'じん', 'こう']);
  await nodeAt(s, 190, 350, '敵役', ['てき', 'やく']);
  await nodeAt(s, 40, 520, '協力者', ['きょう', 'りょく', 'しゃ']);
  const hero = await nodeBox(s, '主人公');
  const rival = await nodeBox(s, '敵役');
  const helper = await nodeBox(s, '協力者');
  await click(s, hero.cx, hero.cy);
  await click(s, rival.cx, rival.cy, [Key.SHIFT]);
  await waitFor(async () => (await s.run(() => window.__ideaBoard.snapshot().links.length)) === 1, { message: 'arrow' });
  const mid = await linkMiddle(s, 0);
  await doubleClick(s, mid.x, mid.y);
  await waitFor(() => isEditing(s), { message: 'label editor' });
  await composeInto(s, '対立', { readings: ['たい', 'りつ'] });
  await press(s, [C], Key.ENTER);
  await waitFor(async () => !(await isEditing(s)), { message: 'label committed' });
  await click(s, helper.cx, helper.cy);
  await click(s, rival.cx, rival.cy, [C]);
  await waitFor(async () => (await s.run(() => window.__ideaBoard.snapshot().links.length)) === 2, { message: 'line' });
  // A click on empty board: nothing stays selected.
  await click(s, 560, 600);
}

/** Records the board page's dialog requests: save dialogs and message boxes. */
export async function spyDialogs(s) {
  await spyRequests(s, 'plugin:dialog|save', '__saves');
  await spyRequests(s, 'plugin:dialog|message', '__messages');
}
export const saves = (s) => s.run(() => window.__saves.map((r) => r.options));
export const messages = (s) => s.run(() => window.__messages.map((r) => r.message));

/** A PNG's size and its first pixel, with its image data inflated to prove it whole. */
export function readPng(bytes) {
  const sig = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (!bytes.subarray(0, 8).equals(sig)) throw new Error('not a PNG');
  let at = 8;
  let ihdr = null;
  const idat = [];
  while (at < bytes.length) {
    const len = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + len);
    if (type === 'IHDR') ihdr = { width: data.readUInt32BE(0), height: data.readUInt32BE(4), depth: data[8], colour: data[9] };
    if (type === 'IDAT') idat.push(data);
    at += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const channels = { 2: 3, 6: 4 }[ihdr.colour];
  if (ihdr.depth !== 8 || !channels) throw new Error(`unexpected PNG format ${ihdr.depth}/${ihdr.colour}`);
  if (raw.length !== ihdr.height * (1 + ihdr.width * channels)) throw new Error('PNG data of the wrong length');
  // The first pixel of the first row reads the same under every row filter.
  const first = [...raw.subarray(1, 1 + channels)];
  return { width: ihdr.width, height: ihdr.height, first, raw };
}
