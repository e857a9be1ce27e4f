// Process start: the hidden main window, dragging by marked elements, and a
// fatal start.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { launch, programEnv, programPath, sleep, tempHome, waitFor } from './harness.mjs';

const xdotool = (...args) => execFileSync('xdotool', args.map(String), { encoding: 'utf8' }).trim();

test('a context that fails to build ends the process with 101 and says so', async () => {
  const child = spawn(programPath, [], {
    env: programEnv(tempHome(), { CALVENOR_AUTOMATION: '1', CALVENOR_TEST_FAIL_CONTEXT: '1' }),
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let err = '';
  child.stderr.on('data', (d) => (err += d));
  const code = await new Promise((r) => child.on('exit', r));
  assert.equal(code, 101);
  assert.match(err, /the generated application context failed during creation/);
});

test('the main window stays unmapped until its page has loaded and shows it', async () => {
  const child = spawn(programPath, [], {
    env: programEnv(tempHome(), { FW_TRACE_LOAD: '1' }),
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let out = '';
  let loadedAt = null;
  let firstVisibleAt = null;
  child.stdout.on('data', (d) => {
    out += d;
    if (loadedAt === null && /fw-trace: loaded main/.test(out)) loadedAt = performance.now();
  });
  try {
    await waitFor(
      () => {
        let visible = '';
        try {
          visible = xdotool('search', '--onlyvisible', '--name', 'calvenor-ver02');
        } catch {
          // none yet
        }
        if (visible && firstVisibleAt === null) firstVisibleAt = performance.now();
        return firstVisibleAt !== null && loadedAt !== null;
      },
      { interval: 10, message: 'main window shown' },
    );
    assert.ok(firstVisibleAt >= loadedAt - 20, `shown ${loadedAt - firstVisibleAt} ms before its page loaded`);
  } finally {
    child.kill('SIGTERM');
    await new Promise((r) => child.on('exit', r));
  }
});

test('a press on a marked element moves the window; a press on its child does not', async () => {
  const s = await launch();
  try {
    await s.window('main');
    await s.run(() => {
      const zone = document.createElement('div');
      zone.setAttribute('data-drag-region', '');
      zone.style.cssText = 'position:fixed;left:100px;top:100px;width:300px;height:80px;background:#ccd;z-index:10';
      const child = document.createElement('button');
      child.textContent = 'child';
      child.style.cssText = 'width:60px;height:40px';
      zone.append(child);
      const off = document.createElement('div');
      off.setAttribute('data-drag-region', 'false');
      off.style.cssText = 'position:fixed;left:100px;top:250px;width:300px;height:80px;background:#dcc;z-index:10';
      document.body.append(zone, off);
    });
    const pos = () => s.invoke('plugin:window|outer_position', {}).then((r) => r.value);
    const drag = async (x, y, dx, dy) => {
      const p = await pos();
      xdotool('mousemove', p.x + x, p.y + y);
      xdotool('mousedown', 1);
      await sleep(300);
      for (let i = 1; i <= 10; i++) {
        xdotool('mousemove', p.x + x + (dx * i) / 10, p.y + y + (dy * i) / 10);
        await sleep(20);
      }
      xdotool('mouseup', 1);
      await sleep(300);
    };
    const start = await pos();
    await drag(120, 110, 10, 10); // on the button inside the zone
    assert.deepEqual(await pos(), start, 'a press on a child does not drag');
    await drag(100 + 250, 100 + 40, 10, 10); // on the zone itself... beside the button
    await drag(250, 280, 10, 10); // data-drag-region="false"
    const p1 = await pos();
    assert.ok(p1.x - start.x >= 8 && p1.y - start.y >= 8, `zone drag moved by ${p1.x - start.x},${p1.y - start.y}`);
    assert.ok(p1.x - start.x <= 12 && p1.y - start.y <= 12, 'the switched-off element does not drag');
  } finally {
    await s.quit();
  }
});
