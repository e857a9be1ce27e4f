import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './harness.mjs';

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
