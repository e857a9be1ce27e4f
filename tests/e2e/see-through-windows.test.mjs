// The key list and the terminal are see-through: dark panels that let the
// desktop show through. Painted on the CPU, this WebKit lays each repaint
// over what the view held before, so on a see-through panel scrolled or
// erased text stays as a ghost; these windows are composited. Each test
// does what leaves such a ghost and checks the window shows none.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { press, repoRoot, sleep } from './harness.mjs';
import { differing, encode, settledShot } from './pixels.mjs';
import { tempHome, withEditor, workspace, writeSettings } from './main-helpers.mjs';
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
