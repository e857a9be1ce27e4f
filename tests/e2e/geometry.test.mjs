import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { appDir, launch, tempHome, waitFor } from './harness.mjs';
import { stop } from './facility-helpers.mjs';

// Xvfb has no window manager: windows are moved from outside with xdotool.
const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
const windowId = (title) => xdotool('search', '--name', `^${title}$`).split('\n')[0];

const geometry = async (s) => {
  const pos = await s.invoke('plugin:window|outer_position', {});
  const size = await s.invoke('plugin:window|outer_size', {});
  return { x: pos.value.x, y: pos.value.y, width: size.value.width, height: size.value.height };
};

const place = async (s, title, g) => {
  const id = windowId(title);
  xdotool('windowsize', id, String(g.width), String(g.height));
  xdotool('windowmove', id, String(g.x), String(g.y));
  await waitFor(async () => JSON.stringify(await geometry(s)) === JSON.stringify(g), { message: `${title} at ${JSON.stringify(g)}` });
};

test('windows come back with the size and position they had', async (t) => {
  const home = tempHome();
  const settingsAt = { x: 130, y: 70, width: 520, height: 610 };
  const mainAt = { x: 40, y: 30, width: 900, height: 650 };

  let s = await launch({ home });
  try {
    await t.test('a secondary window reopened in the same run', async () => {
      await s.window('main');
      await s.invoke('open_settings_window', {});
      await s.window('settings');
      await place(s, '設定', settingsAt);
      await s.invokeAndLeave('plugin:window|close', {});
      await s.window('main');
      await waitFor(async () => !(await s.hasWindow('settings')), { message: 'settings to close' });
      await s.window('main');
      await s.invoke('open_settings_window', {});
      await s.window('settings');
      assert.deepEqual(await geometry(s), settingsAt);
    });

    await t.test('the main window is left neither fullscreen nor shown', async () => {
      await s.window('main');
      await s.invoke('plugin:window|show', {});
      await place(s, 'calvenor-ver02', mainAt);
      await s.invoke('plugin:window|set_fullscreen', { value: true });
      assert.equal((await s.invoke('plugin:window|is_fullscreen', {})).value, true);
    });
  } finally {
    await stop(s);
  }

  const saved = JSON.parse(fs.readFileSync(path.join(appDir(home), '.window-state.json'), 'utf8'));
  assert.deepEqual(saved.main, mainAt);
  assert.deepEqual(saved.settings, settingsAt);

  s = await launch({ home });
  try {
    await t.test('after a restart', async () => {
      await s.window('main');
      assert.deepEqual(await geometry(s), mainAt);
      // Visibility is the page's to give (it shows the window at the end of its
      // start-up); that restoring does not show it is checked in shell.test.mjs.
      assert.equal((await s.invoke('plugin:window|is_fullscreen', {})).value, false);
      assert.equal((await s.invoke('plugin:window|is_maximized', {})).value, false);
      await s.invoke('open_settings_window', {});
      await s.window('settings');
      assert.deepEqual(await geometry(s), settingsAt);
    });
  } finally {
    await stop(s);
  }
});
