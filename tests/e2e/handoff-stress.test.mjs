// A short run of the hand-off road under load (bench/handoff-stress.mjs runs
// the long one): the first instance survives every second launch, answers,
// logs no critical warning or sanitizer report, and quits with 0.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { stressHandoff } from './handoff-stress.mjs';

test('second launches of missing, unreadable and valid files while dialogs, tabs and windows come and go', async () => {
  const { log, exitCode, counts } = await stressHandoff({ rounds: 60, env: { G_DEBUG: 'fatal-criticals' } });
  assert.ok(counts.missing && counts.unreadable && counts.valid && counts.closeTab && counts.toggle, JSON.stringify(counts));
  assert.doesNotMatch(log, /CRITICAL|AddressSanitizer|Segmentation|core dumped/, log.slice(-3000));
  assert.equal(exitCode, 0, log.slice(-3000));
});
