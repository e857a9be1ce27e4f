// A few rounds of kill -9 during saves (bench/kill-during-save.mjs runs many).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { killDuringSave } from './kill-during-save.mjs';

test('kill -9 during write_file, force_save_file and the store save leaves each file old or new, byte for byte', async () => {
  const { faults, tally } = await killDuringSave({ rounds: 4 });
  assert.deepEqual(faults, []);
  // The kills came while the writers were at work: some files got a new version.
  assert.ok(tally.docNew + tally.binNew + tally.storeNew > 0, JSON.stringify(tally));
});
