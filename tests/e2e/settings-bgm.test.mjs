// Music chosen in the settings window plays in the main window and loops;
// switching it off stops it, also while the first load is still running.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { sleep, waitFor } from './harness.mjs';
import { answerDialog, click, openSettings, withSettingsProgram } from './settings-helpers.mjs';

// A one-second tone, so a loop shows within the test's time.
function shortTune(dir) {
  const file = path.join(dir, 'short tune.ogg');
  execFileSync('sox', ['-n', '-r', '22050', '-c', '1', file, 'synth', '1.0', 'sine', '440', 'vol', '0.2']);
  return file;
}

const audio = (s) =>
  s.run(() => {
    const a = window.__editorApp;
    const el = a.bgmElement;
    return {
      playing: a.isBgmPlaying,
      button: document.getElementById('btn-bgm-toggle')?.classList.contains('playing') ?? null,
      paused: el ? el.paused : null,
      loop: el ? el.loop : null,
      time: el ? el.currentTime : null,
      duration: el ? el.duration : null,
      src: el ? el.src.slice(0, 5) : null,
    };
  });

test('a music file chosen in the settings plays at once, loops, and stops', async () => {
  await withSettingsProgram(async (s) => {
    const tune = shortTune(s.home);
    // The web view plays sound only after the user has acted in the page.
    await s.driver.findElement({ css: '#btn-bgm-toggle' }).click();
    await waitFor(async () => (await audio(s)).playing, { timeout: 15000, message: 'default piece' });
    await s.driver.findElement({ css: '#btn-bgm-toggle' }).click();
    await openSettings(s);
    answerDialog(s.answers, tune);
    await click(s, 'btn-select-bgm');
    await s.waitForPage(() => document.getElementById('current-bgm-path').textContent === 'short tune.ogg');
    await s.window('main');
    await waitFor(async () => (await audio(s)).time > 0.2, { timeout: 15000, message: 'music playing' });
    const on = await audio(s);
    assert.equal(on.playing, true);
    assert.equal(on.button, true);
    assert.equal(on.paused, false);
    assert.equal(on.loop, true);
    assert.equal(on.src, 'blob:');
    // The time wraps back past the end of the one-second piece.
    let last = on.time;
    const wrapped = await waitFor(async () => {
      const t = (await audio(s)).time;
      const back = t < last;
      last = t;
      return back;
    }, { timeout: 8000, interval: 100, message: 'loop' });
    assert.ok(wrapped);

    await s.run(() => window.__editorApp.toggleBGM());
    const off = await audio(s);
    assert.equal(off.playing, false);
    assert.equal(off.button, false);
    assert.equal(off.paused, true);
    await sleep(500);
    assert.equal((await audio(s)).paused, true);
  });
});

test('switching the music off during its first load keeps it off', async () => {
  await withSettingsProgram(async (s) => {
    // The second toggle lands while the first is still reading the file.
    await s.run(() => {
      const a = window.__editorApp;
      a.toggleBGM();
      a.toggleBGM();
    });
    await sleep(1500);
    const st = await audio(s);
    assert.equal(st.playing, false);
    assert.equal(st.button, false);
    assert.ok(st.paused === null || st.paused === true, 'nothing plays');
    assert.equal(await s.run(() => document.body.style.cursor), 'default');
    // The default piece plays on the next toggle.
    await s.driver.findElement({ css: '#btn-bgm-toggle' }).click();
    await waitFor(async () => (await audio(s)).time > 0.1, { timeout: 15000, message: 'default piece playing' });
  });
});
