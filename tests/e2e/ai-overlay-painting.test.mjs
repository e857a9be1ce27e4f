// The main window's busy overlay and number dialog blur the page under them.
// WebKit draws a backdrop blur only in its compositor; without a GPU the main
// window is painted on the CPU, and the page under them is blurred instead.
// One program in each painting, the same screens, their pixels compared.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { repoRoot } from './harness.mjs';
import { differing, encode, settledShot } from './pixels.mjs';
import { Key } from 'selenium-webdriver';
import { altEnter, contextMenuPick, press, setDoc, waitBusy, waitIdle, withAiEditor } from './ai-editor-helpers.mjs';

const artifacts = path.join(repoRoot, 'tests', 'artifacts');
const TEXT = '# 第一章\n\n　朝の光が窓から差し込んでいた。彼女は静かに本を閉じ、冷めかけた茶をひと口飲んだ。\n「まだ、行かなくていいの？」と、背後から声がした。';

const shot = (s) => settledShot(s);

async function screens(env) {
  return withAiEditor({ env }, async (s, double) => {
    await (await s.driver.findElement({ css: '.cm-content' })).click();
    await setDoc(s, TEXT, 30);
    const composited = await s.run(() => window.__HOST__.composited);
    double.reply('gemini', { stall: true });
    await altEnter(s);
    await waitBusy(s);
    const overlay = await shot(s);
    // The spinner turns and the text pulses: their boxes (and glow) are left out.
    const moving = await s.run(() =>
      [...document.querySelectorAll('#ai-loading-overlay > *')].map((e) => {
        const r = e.getBoundingClientRect();
        return [r.left - 20, r.top - 20, r.right + 20, r.bottom + 20];
      }),
    );
    await press(s, [], Key.ESCAPE);
    await waitIdle(s);
    await setDoc(s, TEXT, 0, 10);
    await contextMenuPick(s, 'summary');
    await s.driver.wait(async () => (await s.driver.findElements({ css: '#dynamic-num-input' }))[0], 5000);
    // The caret blinks in the field: out of it, both screens hold the same.
    await s.run(() => document.getElementById('dynamic-num-input').blur());
    const dialog = await shot(s);
    return { composited, overlay, dialog, moving };
  });
}

test('the busy overlay and the number dialog blur the page alike, composited and painted on the CPU', { timeout: 180000 }, async () => {
  const gpuLike = await screens({ FW_COMPOSITING: '1' });
  const cpu = await screens({});
  assert.equal(gpuLike.composited, true);
  assert.equal(cpu.composited, false);
  fs.mkdirSync(artifacts, { recursive: true });
  const cases = [['overlay', gpuLike.overlay, cpu.overlay, [...gpuLike.moving, ...cpu.moving]], ['dialog', gpuLike.dialog, cpu.dialog, []]];
  for (const [name, a, b, skip] of cases) {
    fs.writeFileSync(path.join(artifacts, `ai-${name}-composited.png`), encode(a));
    fs.writeFileSync(path.join(artifacts, `ai-${name}-cpu.png`), encode(b));
    // Above the status bar and its clock.
    const share = differing(a, b, { skip, below: 30 });
    assert.ok(share < 0.01, `${name}: ${(share * 100).toFixed(2)} % of the pixels differ`);
  }
});
