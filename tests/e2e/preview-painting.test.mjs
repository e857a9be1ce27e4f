// The vertical preview's frosted glass: its export menu blurs the columns
// under it, and the EPUB dialog the whole window. WebKit draws a backdrop
// blur only in its compositor; without a GPU the window is painted on the
// CPU, the menu lays the window's own paper under its tint and the window
// under the dialog is blurred instead. One program in each painting, the same
// screens, their pixels compared.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { workspace, withEditor } from './main-helpers.mjs';
import { repoRoot, sleep } from './harness.mjs';
import { differing, encode, settledShot } from './pixels.mjs';

const artifacts = path.join(repoRoot, 'tests', 'artifacts');
const ctrl = (s, key) => s.driver.actions().keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL).perform();
const shot = (s) => settledShot(s, { between: 600 });

const novel = () => {
  const lines = ['# 第一章　雨の街'];
  for (let i = 1; i <= 40; i++) lines.push(`${i}行目、｜少年《しょうねん》は濡れた石畳を歩いていく。`);
  return lines.join('\n');
};

const box = (s, css) =>
  s.run((sel) => {
    const r = document.querySelector(sel).getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom];
  }, css);

async function screens(env) {
  const ws = workspace();
  fs.writeFileSync(ws.file('novel.md'), novel());
  let out;
  await withEditor(ws, { args: [ws.file('novel.md')], env }, async (s) => {
    await ctrl(s, 'p');
    await s.window('preview');
    await s.waitForPage(() => document.querySelectorAll('#content span.preview-line').length === 41, { message: 'the preview text' });
    await s.waitForPage(() => /default_bg/.test(getComputedStyle(document.getElementById('preview-wrapper')).backgroundImage), { message: 'the paper' });
    // The text arrives twice and recentres 200 ms after each.
    await sleep(700);
    const composited = await s.run(() => window.__HOST__.composited);
    const pin = await s.driver.findElement({ id: 'btn-pin' });
    const rest = await shot(s);
    // The menu over the first columns; the pointer back on the pin button,
    // off the menu's items and their hover look.
    await s.driver.findElement({ id: 'btn-export-menu' }).click();
    await s.driver.actions().move({ origin: pin }).perform();
    const menu = await shot(s);
    const menuBox = await box(s, '#export-dropdown');
    await s.driver.findElement({ css: '.dropdown-item[data-action="epub"]' }).click();
    await s.run(() => document.activeElement?.blur());
    const dialog = await shot(s);
    await s.driver.findElement({ id: 'btn-cancel-epub' }).click();
    // Dark, asked from the preview as a user does; the menu again.
    await ctrl(s, 't');
    await s.waitForPage(() => document.body.classList.contains('dark-mode'), { message: 'the dark preview' });
    await s.driver.findElement({ id: 'btn-export-menu' }).click();
    await s.driver.actions().move({ origin: pin }).perform();
    const darkMenu = await shot(s);
    const closed = await s.run(() => ({ hidden: document.getElementById('epub-modal').hidden, blurred: getComputedStyle(document.getElementById('preview-wrapper')).filter }));
    out = { composited, rest, menu, menuBox, dialog, darkMenu, closed };
  });
  return out;
}

test('the vertical preview looks the same composited and painted on the CPU: at rest, under its menu and its dialog, light and dark', { timeout: 180000 }, async () => {
  const gpuLike = await screens({ FW_COMPOSITING: '1' });
  const cpu = await screens({});
  assert.equal(gpuLike.composited, true);
  assert.equal(cpu.composited, false);
  // The dialog's blur goes with it.
  assert.deepEqual(cpu.closed, { hidden: true, blurred: 'none' });
  fs.mkdirSync(artifacts, { recursive: true });
  for (const name of ['rest', 'menu', 'dialog', 'darkMenu']) {
    fs.writeFileSync(path.join(artifacts, `preview-${name}-composited.png`), encode(gpuLike[name]));
    fs.writeFileSync(path.join(artifacts, `preview-${name}-cpu.png`), encode(cpu[name]));
    const share = differing(gpuLike[name], cpu[name]);
    assert.ok(share < 0.01, `${name}: ${(share * 100).toFixed(2)} % of the pixels differ`);
  }
  for (const name of ['menu', 'darkMenu']) {
    const share = differing(gpuLike[name], cpu[name], { within: cpu.menuBox });
    assert.ok(share < 0.01, `${name}: ${(share * 100).toFixed(2)} % of the menu's pixels differ`);
  }
});
