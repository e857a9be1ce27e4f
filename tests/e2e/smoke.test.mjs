import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, tempHome } from './harness.mjs';

test('the main page is served from the executable with its title', async () => {
  const s = await launch();
  try {
    await s.window('main');
    assert.equal(await s.driver.getCurrentUrl(), 'app://localhost/index.html');
    assert.equal(await s.driver.getTitle(), 'Calvenor v2');
  } finally {
    await s.quit();
  }
});

test('the engine keeps no website data in the user\'s folders', async () => {
  const home = tempHome();
  const s = await launch({ home });
  try {
    await s.window('main');
    await s.waitForPage(() => !!(window.__editorApp && window.__editorApp.started), { message: 'editor start-up', timeout: 20000 });
  } finally {
    await s.quit();
  }
  // What a stored session writes: its cache folders and its databases.
  const found = [];
  for (const dir of [path.join(home, '.cache'), path.join(home, '.local', 'share')]) {
    if (!fs.existsSync(dir)) continue;
    for (const entry of fs.readdirSync(dir, { recursive: true })) {
      if (/(^|\/)(WebKitCache|CacheStorage|hsts-storage\.sqlite|mediakeys)$/.test(entry)) found.push(entry);
    }
  }
  assert.deepEqual(found, []);
});
