// The command bridge and the event channel, through the real program.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, sleep, waitFor } from './harness.mjs';
import { longTextsAndBytes, longCallsAtOnce, manySmallCalls } from './bridge-cases.mjs';
import { treePids } from '../../bench/proc-tree.mjs';

let s;
before(async () => {
  s = await launch();
  await s.window('main');
});
after(async () => s && (await s.quit()));

test('names and arguments are answered with the exact texts', async () => {
  const cases = [
    ['read_files', {}, 'Command read_files not found'],
    ['Read_File', {}, 'Command Read_File not found'],
    ['read_file', {}, 'invalid args `path` for command `read_file`: command read_file missing required key path'],
    ['write_file', {}, 'invalid args `path` for command `write_file`: command write_file missing required key path'],
    ['resize_pty', { rows: 65536, cols: 80 }, 'invalid args `rows` for command `resize_pty`: invalid value: integer `65536`, expected u16'],
    ['resize_pty', { rows: -1, cols: 80 }, 'invalid args `rows` for command `resize_pty`: invalid value: integer `-1`, expected u16'],
    ['set_simple_fullscreen', { enable: 'true' }, 'invalid args `enable` for command `set_simple_fullscreen`: invalid type: string "true", expected a boolean'],
  ];
  for (const [cmd, args, expected] of cases) {
    const r = await s.invoke(cmd, args);
    assert.deepEqual(r, { ok: false, error: expected }, cmd);
  }
  const bytes = await s.run(() => window.__HOST__.invoke('read_file', new Uint8Array([1, 2])).catch((e) => e));
  assert.equal(bytes, 'invalid args `path` for command `read_file`: command read_file expected a value for key path but the IPC call used a bytes payload');
});

test('extra members are ignored and optional text takes null', async () => {
  assert.deepEqual(await s.invoke('get_mac_file_event', { x: 1 }), { ok: true, value: null });
  const r = await s.invoke('open_silly_tavern', { stPathSetting: null });
  assert.ok(!String(r.error ?? '').startsWith('invalid args'), r.error);
});

test('a thousand concurrent calls from two windows are each answered once', async () => {
  await s.invoke('open_shortcut', {});
  await s.window('shortcut');
  const fire = () =>
    s.run(async () => {
      const calls = [];
      for (let i = 0; i < 500; i++) calls.push(window.__HOST__.invoke(i % 2 ? 'get_mac_file_event' : 'read_file', {}).then(() => 'ok', (e) => e));
      const answers = await Promise.all(calls);
      return answers.length;
    });
  const inShortcut = fire();
  await s.window('main');
  const inMain = fire();
  assert.deepEqual(await Promise.all([inShortcut, inMain]), [500, 500]);
  await s.invoke('open_shortcut', {});
  await waitFor(async () => !(await s.hasWindow('shortcut')), { message: 'key list closed' });
  await s.window('main');
});

test('a slow task does not hold the main thread', async () => {
  // A pandoc stand-in that takes two seconds makes a long-running task.
  const dir = fs.mkdtempSync(path.join(s.home, 'slow-'));
  const fake = path.join(dir, 'pandoc');
  fs.writeFileSync(fake, '#!/bin/sh\nsleep 2\nexit 1\n', { mode: 0o755 });
  const r = await s.run(async (fake, out) => {
    const t0 = performance.now();
    let slowDone = 0;
    const slow = window.__HOST__
      .invoke('export_with_pandoc', { sourceContent: 'x', outputPath: out, format: 'html', isVertical: false, pandocPathSetting: fake, metadata: {} })
      .catch(() => null)
      .then(() => (slowDone = performance.now() - t0));
    await new Promise((r) => setTimeout(r, 200));
    const t1 = performance.now();
    await window.__HOST__.invoke('get_initial_file', {});
    const quick = performance.now() - t1;
    await slow;
    return { quick, slowDone };
  }, fake, path.join(dir, 'out.html'));
  assert.ok(r.slowDone >= 1900, `the slow task took ${r.slowDone} ms`);
  assert.ok(r.quick < 500, `a main-thread command took ${r.quick} ms while a task ran`);
});

test('an event reaches every open window, the sender included, and not a window opened later', async () => {
  await s.invoke('open_shortcut', {});
  const record = () => s.run(() => {
    window.__got = [];
    return window.__HOST__.listen('test-ping', (e) => window.__got.push(e.payload)).then(() => true);
  });
  await s.window('shortcut');
  await record();
  await s.window('main');
  await record();
  await s.run(() => window.__HOST__.emit('test-ping', { n: 1, text: '日本語' }));
  await s.waitForPage(() => window.__got.length === 1, { message: 'main got the event' });
  await s.window('shortcut');
  await s.waitForPage(() => window.__got.length === 1, { message: 'key list got the event' });
  assert.deepEqual(await s.run(() => window.__got), [{ n: 1, text: '日本語' }]);
  await s.window('main');
  await s.invoke('open_settings_window', {});
  await s.window('settings');
  await record();
  await sleep(300);
  assert.deepEqual(await s.run(() => window.__got), []);
  const bad = await s.run(() => window.__HOST__.emit('bad name!', null).then(() => 'ok', (e) => e));
  assert.match(bad, /Event name must include only alphanumeric characters/);
  await s.window('main');
  // Toggles are called from the main window: a page closing itself never
  // finishes the script that asked for it.
  await s.invoke('open_settings_window', {});
  await s.invoke('open_shortcut', {});
});

test('an event emitted from a worker thread arrives', async () => {
  await s.window('main');
  await s.run(() => {
    window.__fromWorker = [];
    return window.__HOST__.listen('worker-ping', (e) => window.__fromWorker.push(e.payload));
  });
  const r = await s.invoke('plugin:test|emit_from_worker', { event: 'worker-ping', payload: { from: 'worker' } });
  assert.deepEqual(r, { ok: true, value: null });
  await s.waitForPage(() => window.__fromWorker.length === 1, { message: 'event from a worker' });
  assert.deepEqual(await s.run(() => window.__fromWorker), [{ from: 'worker' }]);
});

test('window toggles: twice closes, three times opens, racing calls make one window', async () => {
  for (let i = 1; i <= 3; i++) {
    await s.window('main');
    await s.invoke('open_settings_window', {});
    await waitFor(async () => (await s.hasWindow('settings')) === (i % 2 === 1), { message: `settings after call ${i}` });
  }
  await s.window('main');
  await s.invoke('open_settings_window', {});
  await waitFor(async () => !(await s.hasWindow('settings')), { message: 'settings closed' });
  await s.window('main');
  // Five racing calls: open, close, open, close, open.
  await s.run(() => Promise.all([1, 2, 3, 4, 5].map(() => window.__HOST__.invoke('open_export_window', {}))));
  await sleep(500);
  const labels = [];
  for (const h of await s.driver.getAllWindowHandles()) {
    await s.driver.switchTo().window(h);
    labels.push(await s.driver.executeScript('return window.__HOST__ ? window.__HOST__.label : null'));
  }
  assert.equal(labels.filter((l) => l === 'export').length, 1, labels.join(','));
  await s.window('main');
  await s.invoke('open_export_window', {});
});

test('long texts and bytes cross as they are, in both directions', () => longTextsAndBytes(s));

test('small calls in flight at once are each answered with their own value', () => manySmallCalls(s));

test('long calls in flight at once each get their own answer, and page scripts never see the shared channel', async () => {
  await longCallsAtOnce(s);
  assert.equal(await s.run(() => typeof window.__fwShared), 'undefined');
});

// The regions of shared memory the program's processes map for the bridge:
// each one's size in bytes, with the process that maps it.
function bridgeRegions(root) {
  const regions = [];
  for (const pid of treePids(root)) {
    let maps = '';
    try {
      maps = fs.readFileSync(`/proc/${pid}/maps`, 'utf8');
    } catch {
      continue;
    }
    for (const [, from, to] of maps.matchAll(/^([0-9a-f]+)-([0-9a-f]+) .*calvenor-bridge/gm)) regions.push({ pid, bytes: parseInt(to, 16) - parseInt(from, 16) });
  }
  return regions;
}

// Waits until no region larger than a page's first (1 MB) stays mapped: each
// page that has called keeps that one.
async function grownLetGo(root, message) {
  let last = [];
  try {
    await waitFor(() => (last = bridgeRegions(root)).every((r) => r.bytes <= 1 << 20), { timeout: 15000, interval: 250, message });
  } catch (err) {
    err.message += ` ${JSON.stringify(last)}`;
    throw err;
  }
}

test('a quiet page lets go of the memory a long call grew, and long calls still cross after', async () => {
  const dir = fs.mkdtempSync(path.join(s.home, 'quiet-'));
  const file = path.join(dir, 'book.md');
  const book = '　朝の光が窓から差し込んでいた。\n'.repeat(200_000);
  fs.writeFileSync(file, book);
  const read = () => s.run(async (p) => (await window.__HOST__.invoke('read_file', { path: p })).content, file);
  assert.equal(await read(), book);
  const grown = bridgeRegions(s.programPid());
  assert.ok(grown.some((r) => r.bytes > 4 << 20), `bridge regions after the read: ${JSON.stringify(grown)}`);
  await grownLetGo(s.programPid(), 'the grown region let go');
  assert.equal(await read(), book);
  await s.run(async (p, text) => window.__HOST__.invoke('write_file', { path: p, content: text, encoding: 'UTF-8' }), file, book + 'x');
  assert.equal(fs.readFileSync(file, 'utf8'), book + 'x');
  await grownLetGo(s.programPid(), 'the grown regions let go again');
});

// The web process's own memory (anonymous pages), in MiB.
function webProcessAnonMiB(root) {
  for (const pid of treePids(root)) {
    try {
      if (!fs.readFileSync(`/proc/${pid}/comm`, 'utf8').startsWith('WebKitWebProces')) continue;
      return Number(/^Anonymous:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))[1]) / 1024;
    } catch {
      // gone
    }
  }
  return NaN;
}

test('the script garbage a page leaves goes once the page has been quiet after a long call', async () => {
  const dir = fs.mkdtempSync(path.join(s.home, 'garbage-'));
  const file = path.join(dir, 'book.md');
  fs.writeFileSync(file, '　夜の雨が屋根を叩いていた。\n'.repeat(150_000));
  // Some 40 MB of objects that outlive the collections made while they are built.
  await s.run(() => {
    const rows = [];
    for (let i = 0; i < 200_000; i++) rows.push({ n: i, text: `行${i}` + 'あ'.repeat(60) });
    window.__rows = rows;
  });
  await sleep(500);
  const held = webProcessAnonMiB(s.programPid());
  await s.run(async (p) => {
    delete window.__rows;
    return (await window.__HOST__.invoke('read_file', { path: p })).content.length;
  }, file);
  let now = held;
  try {
    await waitFor(() => (now = webProcessAnonMiB(s.programPid())) < held - 20, { timeout: 15000, interval: 250 });
  } catch (err) {
    err.message += ` (web process ${held.toFixed(0)} MiB with the objects, ${now.toFixed(0)} MiB now)`;
    throw err;
  }
});

test('a text with an unpaired surrogate saves, the surrogate as U+FFFD', async () => {
  const dir = fs.mkdtempSync(path.join(s.home, 'surrogate-'));
  const small = path.join(dir, 'small.md');
  const long = path.join(dir, 'long.md');
  const r = await s.run(async (small, long) => {
    const host = window.__HOST__;
    const a = await host.invoke('write_file', { path: small, content: 'a\ud800b\udc00', encoding: 'UTF-8' }).then(() => 'ok', (e) => e);
    const b = await host.invoke('write_file', { path: long, content: 'x'.repeat(100000) + '\ud83d', encoding: 'UTF-8' }).then(() => 'ok', (e) => e);
    return [a, b];
  }, small, long);
  assert.deepEqual(r, ['ok', 'ok']);
  assert.deepEqual([...fs.readFileSync(small)], [0x61, 0xef, 0xbf, 0xbd, 0x62, 0xef, 0xbf, 0xbd]);
  assert.deepEqual([...fs.readFileSync(long).subarray(100000)], [0xef, 0xbf, 0xbd]);
});

test('the bridge paths of the page scheme answer only the relay of an own window', async () => {
  const r = await s.run(async () => {
    const tries = [
      fetch('/__fw/call', { method: 'POST', body: new Uint8Array(8) }),
      fetch('/__fw/call', { method: 'POST', body: new Uint8Array(8), headers: { 'X-Fw-Token': '0'.repeat(32) } }),
      fetch('/__fw/call'),
    ];
    return Promise.all(tries.map((p) => p.then(async (res) => [res.status, await res.text()], (e) => [0, String(e)])));
  });
  for (const [status, text] of r) {
    assert.equal(status, 403, text);
    assert.match(text, /not allowed: the caller is not one of the application's pages/);
  }
});
