// Without a GPU every window is painted on the CPU, and the program's own
// process then loads no GL driver: the software one would cost it some 25 MB
// for its compiler alone. Composited (FW_COMPOSITING=1), the driver is there,
// as WebKit draws the windows through it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { launch } from './harness.mjs';
import { editorReady } from './main-helpers.mjs';

async function programMaps(env) {
  const s = await launch({ env });
  try {
    await editorReady(s);
    const composited = await s.run(() => window.__HOST__.composited);
    const maps = fs.readFileSync(`/proc/${s.programPid()}/maps`, 'utf8');
    return { composited, driver: /\/dri\/|libLLVM|libEGL_mesa|libGLX_mesa/.test(maps) };
  } finally {
    await s.quit();
  }
}

test('the program maps no GL driver when every window is painted on the CPU, and maps it when they are composited', { timeout: 90000 }, async () => {
  assert.deepEqual(await programMaps({}), { composited: false, driver: false });
  assert.deepEqual(await programMaps({ FW_COMPOSITING: '1' }), { composited: true, driver: true });
});
