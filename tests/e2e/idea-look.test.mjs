// The idea board as a person sees it: a small story board built with the
// mouse, light, dark (asked of the main window with Ctrl+T) and with the
// glow; the pictures are kept in tests/artifacts/ for a person to look at.
// Without a GPU the board is painted on the CPU, a stand-in under its
// buttons' frosted glass: it looks as it does composited through GL.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { repoRoot, tempHome } from './harness.mjs';
import { writeSettings } from './main-helpers.mjs';
import { differing, encode, settledShot } from './pixels.mjs';
import { Key, atPosition, boardWindowId, click, composeInto, doubleClick, drag, isEditing, nodeBox, press, startBoard, waitFor, workspace } from './idea-helpers.mjs';

const C = Key.CONTROL;
const out = path.join(repoRoot, 'tests', 'artifacts');

async function node(s, x, y, title) {
  await doubleClick(s, x, y);
  await waitFor(() => isEditing(s), { message: `editor for ${title}` });
  await composeInto(s, title);
  await press(s, [C], Key.ENTER);
  await waitFor(async () => !(await isEditing(s)), { message: `${title} committed` });
}

/** Labels the index-th link by a double-click at its middle; the label is history entry `position`. */
async function labelLink(s, index, text, position) {
  const mid = await s.run((i) => {
    const p = window.__ideaBoard.board.layer.getChildren((n) => n.name() === 'link-group')[i].findOne('.link-shape').points();
    return { x: (p[0] + p[2]) / 2, y: (p[1] + p[3]) / 2 };
  }, index);
  await doubleClick(s, mid.x, mid.y);
  await waitFor(() => isEditing(s), { message: `label editor of link ${index}` });
  await composeInto(s, text);
  await press(s, [C], Key.ENTER);
  await atPosition(s, position, `label ${text}`);
}

/** Three acts of a story, linked, two of them in a group, one link labelled. */
async function buildStory(s) {
  await node(s, 60, 150, '旅立ち');
  await node(s, 260, 210, '試練の森');
  await node(s, 90, 380, '師との出会い');
  await node(s, 330, 430, '帰還\n（変わった世界）');
  await atPosition(s, 4, 'four nodes');
  const [a, b, c, d] = await Promise.all(['旅立ち', '試練の森', '師との出会い', '帰還\n（変わった世界）'].map((t) => nodeBox(s, t)));
  await click(s, a.cx, a.cy);
  await click(s, b.cx, b.cy, [Key.SHIFT]);
  await click(s, a.cx, a.cy);
  await click(s, c.cx, c.cy, [Key.CONTROL]);
  await drag(s, { x: b.cx, y: b.cy }, { x: d.cx, y: d.cy }, [Key.ALT]);
  await atPosition(s, 7, 'three links');
  await labelLink(s, 0, '決意', 8);
  // A group around the second act, its two nodes added with Ctrl+click.
  await press(s, [C], 'g');
  await atPosition(s, 9, 'group');
  // Selected, the group shows its resize handle at the bottom-right corner.
  await click(s, 455, 405);
  await drag(s, { x: 170 + 300, y: 220 + 200 }, { x: 560, y: 560 });
  await atPosition(s, 10, 'group resized');
  await drag(s, { x: 300, y: 300 }, { x: 230, y: 190 });
  await atPosition(s, 11, 'group moved');
  await click(s, b.cx, b.cy);
  await click(s, 480, 400, [C]);
  await atPosition(s, 12, 'member added');
  // Select the rival's link so one item shows its selected look.
  await click(s, d.cx, d.cy);
  await new Promise((r) => setTimeout(r, 1200));
}

const shot = async (s, name) => {
  fs.mkdirSync(out, { recursive: true });
  await new Promise((r) => setTimeout(r, 1000));
  fs.writeFileSync(path.join(out, name), await s.driver.takeScreenshot(), 'base64');
};

const theme = { customWindowBg: '#f4efe4', customTextColor: '#2a2723', customEditorBg: 'rgba(255, 255, 255, 0.55)', customSelectionColor: 'rgba(196, 120, 40, 0.35)', customHeadingColor: '#b0522d' };

test('the board in light and dark', { timeout: 180000 }, async () => {
  const home = tempHome();
  writeSettings(home, theme);
  const s = await startBoard(workspace(), { home });
  try {
    await buildStory(s);
    await shot(s, 'idea-board-light.png');
    const light = await s.run(() => {
      const n = window.__ideaBoard.board.layer.getChildren((c) => c.name() === 'node-group')[0];
      return n.findOne('.text').fill();
    });
    assert.equal(light, '#2a2723');
    await press(s, [C], 't');
    await s.waitForPage(() => document.body.classList.contains('dark-mode'), { message: 'dark mode from the main window' });
    await shot(s, 'idea-board-dark.png');
    const dark = await s.run(() => window.__ideaBoard.board.layer.getChildren((c) => c.name() === 'node-group')[0].findOne('.text').fill());
    assert.equal(dark, '#cccccc');
    // A link labelled only now looks like the one labelled before the switch.
    await labelLink(s, 1, '導き', 13);
    const labels = await s.run(() =>
      window.__ideaBoard.board.layer
        .getChildren((n) => n.name() === 'link-group')
        .slice(0, 2)
        .map((l) => {
          const t = l.findOne('.link-label');
          return { text: t.text(), fill: t.fill(), font: t.fontFamily(), tag: l.findOne('.link-label-bg').fill(), shown: t.getParent().visible() };
        }),
    );
    assert.deepEqual(labels.map((l) => [l.text, l.shown]), [['決意', true], ['導き', true]]);
    assert.deepEqual({ ...labels[1], text: '決意' }, labels[0]);
    assert.equal(labels[1].fill, '#cccccc');
  } finally {
    await s.quit();
  }
});

test('the board with the glow', { timeout: 180000 }, async () => {
  const home = tempHome();
  writeSettings(home, { ...theme, enableGlow: true, glowColor: 'rgba(255, 170, 60, 0.7)', glowRadius: 4 });
  const s = await startBoard(workspace(), { home });
  try {
    await buildStory(s);
    await shot(s, 'idea-board-glow.png');
    const r = await s.run(() => ({
      glow: document.body.classList.contains('custom-glow'),
      shadow: document.documentElement.style.getPropertyValue('--custom-text-shadow'),
      blur: window.__ideaBoard.board.layer.getChildren((c) => c.name() === 'node-group')[0].findOne('.text').shadowBlur(),
    }));
    assert.deepEqual(r, { glow: true, shadow: '0 0 4px rgba(255, 170, 60, 0.7), 0 0 8px rgba(255, 170, 60, 0.6), 0 0 16px rgba(255, 170, 60, 0.5)', blur: 4 });
  } finally {
    await s.quit();
  }
});

test('the board painted on the CPU looks as it does composited through GL', { timeout: 240000 }, async () => {
  // No window colour: the buttons' box has no tint of its own, so its frosted glass shows all it blurs.
  const { customWindowBg, ...colours } = theme;
  const glow = { ...colours, enableGlow: true, glowColor: 'rgba(255, 170, 60, 0.7)', glowRadius: 4 };
  const picture = async (env) => {
    const home = tempHome();
    writeSettings(home, glow);
    const s = await startBoard(workspace(), { home, env });
    try {
      await buildStory(s);
      // The story moved under the title-bar buttons and the provider
      // selector, whose frosted glass then shows it blurred.
      const [win] = boardWindowId();
      const pan = ['mousemove', '--window', win, '300', '320', 'mousedown', '3'];
      for (let i = 1; i <= 10; i++) pan.push('sleep', '0.02', 'mousemove', '--window', win, String(300 + 24 * i), String(320 - 17 * i));
      // The pointer then rests on empty board, away from the buttons' hover look.
      execFileSync('xdotool', [...pan, 'mouseup', '3', 'mousemove', '--window', win, '20', '600']);
      await s.driver.actions().move({ x: 20, y: 600 }).perform();
      await waitFor(async () => (await s.run(() => window.__ideaBoard.board.stage.x())) === 240, { message: 'panned' });
      const boxes = await s.run(() => ['.top-right-buttons', '#ip-ai-selector-container'].map((q) => {
        const r = document.querySelector(q).getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom];
      }));
      return { png: await settledShot(s, { before: 1000, between: 0 }), boxes };
    } finally {
      await s.quit();
    }
  };
  // Composited, and painted through GL, canvases included: as on a machine with a GPU.
  const gl = await picture({ FW_COMPOSITING: '1', WEBKIT_SKIA_ENABLE_CPU_RENDERING: '0' });
  // Composited, its tiles painted on the CPU: the frosted glass drawn by the compositor.
  const composited = await picture({ FW_COMPOSITING: '1' });
  const cpu = await picture({});
  fs.mkdirSync(out, { recursive: true });
  fs.writeFileSync(path.join(out, 'idea-board-gl.png'), encode(gl.png));
  fs.writeFileSync(path.join(out, 'idea-board-composited.png'), encode(composited.png));
  fs.writeFileSync(path.join(out, 'idea-board-cpu.png'), encode(cpu.png));
  const share = differing(gl.png, cpu.png);
  assert.ok(share < 0.01, `${(share * 100).toFixed(2)} % of the pixels differ`);
  // The glass itself, against the compositor's (GL draws the icons' masks with
  // other edges). Without its stand-in, 8 % and 2 % of these boxes differ.
  for (const box of cpu.boxes) {
    const glass = differing(composited.png, cpu.png, { within: box });
    assert.ok(glass < 0.01, `${(glass * 100).toFixed(2)} % of the pixels of the box at ${box.map(Math.round)} differ`);
  }
});
