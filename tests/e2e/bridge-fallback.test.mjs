// The bridge without the web-process extension (not installed, or failed to
// load): calls take the script-message and fetch paths, with the same answers.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './harness.mjs';
import { longTextsAndBytes, longCallsAtOnce, manySmallCalls } from './bridge-cases.mjs';

let s;
before(async () => {
  s = await launch({ env: { CALVENOR_WEB_EXTENSION_DIR: '' } });
  await s.window('main');
});
after(async () => s && (await s.quit()));

test('without the extension, texts and bytes of any length cross, also many calls at once', async () => {
  assert.deepEqual(await s.invoke('read_files', {}), { ok: false, error: 'Command read_files not found' });
  await manySmallCalls(s);
  await longTextsAndBytes(s);
  await longCallsAtOnce(s);
});
