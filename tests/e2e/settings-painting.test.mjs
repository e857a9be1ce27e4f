// The settings window's frosted glass: its tab bar blurs what lies under it,
// and the theme-name prompt the whole window. WebKit draws a backdrop blur
// only in its compositor; without a GPU the window is painted on the CPU, the
// bar lays the window's own paint under its tint and the window under the
// prompt is blurred instead. One program in each painting, the same screens,
// their pixels compared.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, repoRoot } from './harness.mjs';
import { differing, encode, settledShot } from './pixels.mjs';
import { mainReady, openSettings } from './settings-helpers.mjs';

const artifacts = path.join(repoRoot, 'tests', 'artifacts');

const shot = (s) => settledShot(s, { between: 600 });

async function screens(env) {
  const s = await launch({ env });
  try {
    await mainReady(s);
    await openSettings(s);
    const composited = await s.run(() => window.__HOST__.composited);
    // The pointer rests on the window's title, away from any hover look.
    const title = await s.driver.findElement({ css: '.settings-title' });
    await s.driver.actions().move({ origin: title }).perform();
    const rest = await shot(s);
    // The form scrolled by the wheel, its fields passing under the bar.
    const container = await s.driver.findElement({ css: '#settings-container' });
    await s.driver.actions().scroll(0, 0, 0, 260, container).perform();
    await s.driver.wait(async () => (await s.run(() => document.getElementById('settings-container').scrollTop)) > 0, 5000);
    await s.driver.actions().move({ origin: title }).perform();
    const scrolled = await shot(s);
    const bar = await s.run(() => {
      const r = document.querySelector('.tab-bar').getBoundingClientRect();
      return [r.left, r.top, r.right, r.bottom];
    });
    // The theme-name prompt over the whole window.
    await (await s.driver.findElement({ css: '#btn-save-user-theme' })).click();
    await s.driver.wait(async () => (await s.driver.findElements({ css: '.theme-prompt-overlay' })).length === 1, 5000);
    // Its field's caret blinks: out of it, both screens hold the same.
    await s.run(() => document.activeElement?.blur());
    const prompt = await shot(s);
    return { composited, rest, scrolled, bar, prompt };
  } finally {
    await s.quit();
  }
}

test('the settings window looks the same composited and painted on the CPU: at rest, scrolled under its tab bar, under the theme prompt', { timeout: 180000 }, async () => {
  const gpuLike = await screens({ FW_COMPOSITING: '1' });
  const cpu = await screens({});
  assert.equal(gpuLike.composited, true);
  assert.equal(cpu.composited, false);
  fs.mkdirSync(artifacts, { recursive: true });
  for (const name of ['rest', 'scrolled', 'prompt']) {
    fs.writeFileSync(path.join(artifacts, `settings-${name}-composited.png`), encode(gpuLike[name]));
    fs.writeFileSync(path.join(artifacts, `settings-${name}-cpu.png`), encode(cpu[name]));
    const share = differing(gpuLike[name], cpu[name]);
    assert.ok(share < 0.01, `${name}: ${(share * 100).toFixed(2)} % of the pixels differ`);
  }
  // The bar itself, the form's fields passing under it.
  const bar = differing(gpuLike.scrolled, cpu.scrolled, { within: cpu.bar });
  assert.ok(bar < 0.01, `the scrolled tab bar: ${(bar * 100).toFixed(2)} % of its pixels differ`);
});
