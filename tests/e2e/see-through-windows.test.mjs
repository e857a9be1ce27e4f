// The key list and the terminal are see-through: dark panels that let the
// desktop show through. Painted on the CPU, this WebKit lays each repaint
// over what the view held before, so on a see-through panel scrolled or
// erased text stays as a ghost; these windows are composited, and so is a
// window painted on the CPU once a theme makes its colour see-through. Each
// test does what leaves such a ghost and checks the window shows none.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { press, repoRoot, sleep } from './harness.mjs';
import { differing, encode, settledShot } from './pixels.mjs';
import { tempHome, withEditor, workspace, writeSettings } from './main-helpers.mjs';
import { withAiEditor } from './ai-editor-helpers.mjs';
import { ask, openChat } from './ai-chat-helpers.mjs';
import { click, doubleClick, isEditing, snapshot, startBoard, waitFor } from './idea-helpers.mjs';
import { terminalWindow, typeLine, waitForScreen } from './terminal-helpers.mjs';

const artifacts = path.join(repoRoot, 'tests', 'artifacts');

test('the key list scrolled down and back shows what it showed before', { timeout: 90000 }, async () => {
  await withEditor(workspace(), {}, async (s) => {
    await press(s, [], Key.F1);
    await s.window('shortcut');
    await s.waitForPage(() => document.querySelector('.sc-content')?.scrollHeight > innerHeight, { message: 'the list' });
    const content = await s.driver.findElement({ css: '.sc-content' });
    await s.driver.actions().move({ origin: content }).perform();
    const before = await settledShot(s);
    await s.driver.actions().scroll(0, 0, 0, 240, content).perform();
    await s.waitForPage(() => document.querySelector('.sc-content').scrollTop > 0, { message: 'scrolled down' });
    await sleep(300);
    await s.driver.actions().scroll(0, 0, 0, -240, content).perform();
    await s.waitForPage(() => document.querySelector('.sc-content').scrollTop === 0, { message: 'scrolled back' });
    const back = await settledShot(s);
    fs.mkdirSync(artifacts, { recursive: true });
    fs.writeFileSync(path.join(artifacts, 'key-list-scrolled-back.png'), encode(back));
    const share = differing(before, back, { tolerance: 2 });
    assert.ok(share < 0.001, `${(share * 100).toFixed(2)} % of the pixels differ`);
  });
});

/** Whether the box `a` of the picture holds the same pixels as the same-sized box `dy` rows below it. */
function sameAsBelow(png, [left, top, right, bottom], dy) {
  let differing = 0;
  for (let y = Math.round(top); y < Math.round(bottom); y++)
    for (let x = Math.round(left); x < Math.round(right); x++) {
      const i = (y * png.width + x) * 4;
      const j = ((y + dy) * png.width + x) * 4;
      for (let c = 0; c < 4; c++)
        if (Math.abs(png.data[i + c] - png.data[j + c]) > 2) {
          differing++;
          break;
        }
    }
  return differing;
}

test('text the terminal has cleared leaves no trace on its see-through panel', { timeout: 90000 }, async () => {
  const home = tempHome();
  writeSettings(home, { shellPath: '/bin/bash', terminalDefaultCwd: '/' });
  await withEditor(workspace(), { home }, async (s) => {
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    await press(s, [Key.CONTROL], '`');
    await terminalWindow(s);
    await typeLine(s, 'for i in 1 2 3 4; do echo 幽霊幽霊幽霊幽霊 GHOST GHOST GHOST $i; done');
    await waitForScreen(s, 'GHOST GHOST GHOST 4');
    await typeLine(s, 'clear');
    await waitForScreen(s, (t) => !t.includes('GHOST'), { message: 'the screen cleared' });
    // A blurred emulator draws its cursor as a still outline, not a blinking block.
    await s.run(() => document.activeElement?.blur());
    const png = await settledShot(s);
    fs.mkdirSync(artifacts, { recursive: true });
    fs.writeFileSync(path.join(artifacts, 'terminal-cleared.png'), encode(png));
    // Rows 2 to 6 held the loop's output; rows 12 to 16 never held anything.
    const { rows, box } = await s.run(() => {
      const r = document.querySelector('.xterm-screen').getBoundingClientRect();
      return { rows: window.__terminalPage.term.rows, box: [r.left, r.top, r.right, r.bottom] };
    });
    const row = (box[3] - box[1]) / rows;
    assert.ok(rows >= 17, `${rows} rows`);
    const cleared = [box[0], box[1] + row, box[2], box[1] + 6 * row];
    assert.equal(sameAsBelow(png, cleared, Math.round(10 * row)), 0);
  });
});

// A theme's see-through window colour, with no picture over it.
const SEE_THROUGH = { userBackgroundImagePath: 'nothing', customWindowBg: 'rgba(0, 0, 0, 0.8)' };

/** Runs `act`, which adds something to the window and takes it away again, and checks the window then looks as before. */
async function unchanged(s, name, act) {
  await s.run(() => document.activeElement?.blur());
  const before = await settledShot(s);
  await act();
  await s.run(() => document.activeElement?.blur());
  const after = await settledShot(s);
  fs.mkdirSync(artifacts, { recursive: true });
  fs.writeFileSync(path.join(artifacts, `see-through-${name}.png`), encode(after));
  const share = differing(before, after, { tolerance: 2 });
  assert.ok(share < 0.001, `${name}: ${(share * 100).toFixed(2)} % of the pixels differ`);
  // The page has asked for its window to be composited.
  assert.equal(await s.run(() => document.documentElement.classList.contains('cpu-painted')), false);
}

test('with a see-through window colour the main window leaves nothing of a closed tab', { timeout: 90000 }, async () => {
  const home = tempHome();
  writeSettings(home, SEE_THROUGH);
  await withEditor(workspace(), { home }, async (s) => {
    await unchanged(s, 'main', async () => {
      await press(s, [Key.CONTROL], 'n');
      await s.waitForPage(() => document.querySelectorAll('.close-tab-btn').length === 2, { message: 'the new tab' });
      await sleep(300);
      const close = await s.driver.findElements({ css: '.close-tab-btn' });
      await close[1].click();
      await s.waitForPage(() => document.querySelectorAll('.close-tab-btn').length === 1, { message: 'the tab closed' });
    });
  });
});

test('with a see-through window colour the chat leaves nothing of a cleared conversation', { timeout: 90000 }, async () => {
  await withAiEditor({ settings: { ...SEE_THROUGH, selectedApiType: 'local' } }, async (s, double, ws) => {
    await openChat(s);
    const talkAndClear = async () => {
      await ask(s, double, 'local', '雨の街の話を書いて', { text: '雨は三日のあいだ降りつづいていた。', chunks: 2 });
      ws.answer(true);
      await (await s.driver.findElement({ css: '#ai-clear-log-btn' })).click();
      await s.waitForPage(() => document.querySelectorAll('.message-row').length === 0, { message: 'the log cleared' });
    };
    // The first exchange settles the prompt field's height.
    await talkAndClear();
    await unchanged(s, 'chat', talkAndClear);
  });
});

test('with a see-through window colour the idea board leaves nothing of a deleted node', { timeout: 90000 }, async () => {
  const home = tempHome();
  writeSettings(home, SEE_THROUGH);
  const s = await startBoard(workspace(), { home });
  try {
    await unchanged(s, 'board', async () => {
      await doubleClick(s, 200, 320);
      await waitFor(() => isEditing(s), { message: 'the title editor' });
      await s.driver.switchTo().activeElement().sendKeys('幽霊 GHOST');
      await press(s, [Key.CONTROL], Key.ENTER);
      await waitFor(async () => (await snapshot(s)).nodes.length === 1 && !(await isEditing(s)), { message: 'the node' });
      await click(s, 210, 330);
      await press(s, [], Key.DELETE);
      await waitFor(async () => (await snapshot(s)).nodes.length === 0, { message: 'the node deleted' });
    });
  } finally {
    await s.quit();
  }
});
