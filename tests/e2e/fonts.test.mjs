// The system font list the settings window offers.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './harness.mjs';
import { quitFully } from './session_bus.mjs';

test('the font list is sorted, each name once, with the Japanese fonts', async () => {
  const s = await launch();
  try {
    await s.window('main');
    const r = await s.invoke('get_system_fonts', {});
    assert.ok(r.ok, r.error);
    const fonts = r.value;
    const bytes = (a, b) => Buffer.compare(Buffer.from(a), Buffer.from(b));
    assert.deepEqual([...fonts].sort(bytes), fonts);
    assert.equal(new Set(fonts).size, fonts.length);
    for (const family of ['Noto Sans CJK JP', 'Noto Serif CJK JP']) assert.ok(fonts.includes(family), family);
  } finally {
    await quitFully(s);
  }
});
