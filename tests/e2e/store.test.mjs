// The settings store: one record for every window, written by itself a short
// time after the last change, API keys kept in the Secret Service.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { appDir, sleep, tempHome, waitFor, withProgram } from './harness.mjs';
import { clearSecret, ensureKeyring, lookupSecret, quitFully } from './session_bus.mjs';

before(() => ensureKeyring());

// Store operations from the current page.
const store = (s, op, args) => s.invoke(`plugin:store|${op}`, args);
const load = async (s, name = '.settings.dat') => {
  const r = await store(s, 'load', { path: name });
  assert.ok(r.ok, r.error);
  return r.value;
};

const settingsFile = (home) => path.join(appDir(home), '.settings.dat');
// Stores of the tests' own, which no page writes.
const ownFile = (home, name) => path.join(appDir(home), name);
const readIf = (file) => (fs.existsSync(file) ? fs.readFileSync(file, 'utf8') : null);

test('two windows share one record: a value set in one is read at once in the other', async () => {
  await withProgram({ quit: quitFully }, async (s) => {
    await s.window('main');
    const rid = await load(s, 'e2e-shared.dat');
    assert.ok((await s.invoke('open_settings_window', {})).ok);
    await s.window('settings');
    const rid2 = await load(s, 'e2e-shared.dat');
    assert.equal(rid2, rid);
    assert.ok((await store(s, 'set', { rid: rid2, key: 'editorAlign', value: 'left' })).ok);
    await s.window('main');
    assert.deepEqual(await store(s, 'get', { rid, key: 'editorAlign' }), { ok: true, value: ['left', true] });
  });
});

test('the file appears about 100 ms after the last of several quick changes, two-space indented', async () => {
  await withProgram({ quit: quitFully }, async (s) => {
    await s.window('main');
    const rid = await load(s, 'e2e-timing.dat');
    const file = ownFile(s.home, 'e2e-timing.dat');
    // Five quick changes from the page while this side watches the file.
    const writes = [];
    let watching = true;
    const watch = (async () => {
      let last = null;
      while (watching) {
        const text = readIf(file);
        if (text !== last) writes.push({ at: Date.now(), text });
        last = text;
        await sleep(5);
      }
    })();
    const changes = await s.run(
      (rid) =>
        new Promise((resolve) => {
          const at = [];
          const step = async () => {
            const before = Date.now();
            await window.__HOST__.invoke('plugin:store|set', { rid, key: 'currentFontSize', value: 10 + at.length });
            at.push({ before, after: Date.now() });
            if (at.length < 5) setTimeout(step, 30);
            else resolve(at);
          };
          step();
        }),
      rid,
    );
    await waitFor(() => readIf(file) === '{\n  "currentFontSize": 14\n}', { timeout: 3000, message: 'the last value' });
    await sleep(50);
    watching = false;
    await watch;
    // Every write comes at least ~100 ms after the change it holds, and only
    // when no further change followed within that time (the page's clock
    // brackets each change between the call and its answer).
    assert.ok(writes.length >= 1);
    for (const w of writes) {
      const k = JSON.parse(w.text).currentFontSize - 10;
      assert.ok(w.at - changes[k].before >= 90, `value ${k} written ${w.at - changes[k].before} ms after it was set`);
      if (k + 1 < changes.length) {
        const gap = changes[k + 1].after - changes[k].before;
        assert.ok(gap >= 90, `written between two changes ${gap} ms apart`);
      }
    }
    assert.ok(writes.at(-1).at - changes[4].after < 1000, 'the last change was written late');
    assert.equal(fs.statSync(file).mode & 0o777, 0o600);
  });
});

test('an unreadable file gives an empty record and is left alone until a change', async () => {
  const home = tempHome();
  fs.mkdirSync(appDir(home), { recursive: true });
  const broken = '{"isDarkMode": tru';
  const file = ownFile(home, 'e2e-broken.dat');
  fs.writeFileSync(file, broken);
  await withProgram({ home, quit: quitFully }, async (s) => {
    await s.window('main');
    const rid = await load(s, 'e2e-broken.dat');
    assert.deepEqual(await store(s, 'keys', { rid }), { ok: true, value: [] });
    assert.ok((await store(s, 'save', { rid })).ok);
    await sleep(300);
    assert.equal(readIf(file), broken);
    assert.ok((await store(s, 'set', { rid, key: 'isDarkMode', value: true })).ok);
    await waitFor(() => readIf(file) !== broken, { timeout: 2000, message: 'the file replaced' });
    assert.deepEqual(JSON.parse(readIf(file)), { isDarkMode: true });
  });
});

test('quitting right after a change still writes it', async () => {
  await withProgram({ quit: quitFully }, async (s) => {
    await s.window('main');
    const rid = await load(s, 'e2e-exit.dat');
    // The program can be gone before the script's answer reaches the driver.
    await s.run((rid) => {
      window.__HOST__.invoke('plugin:store|set', { rid, key: 'isZenMode', value: true });
      setTimeout(() => window.__HOST__.invoke('force_close_app', {}), 20);
    }, rid).catch(() => {});
    assert.equal(await s.exitCode(), 0);
    assert.deepEqual(JSON.parse(readIf(ownFile(s.home, 'e2e-exit.dat'))), { isZenMode: true });
  });
});

test('API keys go to the Secret Service and never reach the store file', async () => {
  const key = `AIza-e2e-${process.pid}-${Date.now()}`;
  clearSecret('geminiApiKey');
  const home = tempHome();
  await withProgram({ home, quit: quitFully }, async (s) => {
    await s.window('main');
    const rid = await load(s);
    assert.ok((await store(s, 'set', { rid, key: 'geminiApiKey', value: key })).ok);
    assert.ok((await store(s, 'set', { rid, key: 'geminiModel', value: 'gemini-2.5-flash' })).ok);
    assert.ok((await store(s, 'save', { rid })).ok);
    assert.deepEqual(await store(s, 'get', { rid, key: 'geminiApiKey' }), { ok: true, value: [key, true] });
    const text = readIf(settingsFile(home));
    assert.ok(text.includes('gemini-2.5-flash'));
    assert.ok(!text.includes(key) && !text.includes('geminiApiKey'), text);
    assert.equal(lookupSecret('geminiApiKey'), key);
    assert.ok(!s.stdout().includes(key), 'the key was written to the output');
  });
  // A later run reads it back from the Secret Service.
  await withProgram({ home, quit: quitFully }, async (s) => {
    await s.window('main');
    const rid = await load(s);
    assert.deepEqual(await store(s, 'get', { rid, key: 'geminiApiKey' }), { ok: true, value: [key, true] });
  });
});

test('a clear-text key in an existing file is read, moved to the Secret Service and removed from the file', async () => {
  const key = `gsk-e2e-${process.pid}-${Date.now()}`;
  clearSecret('groqApiKey');
  const home = tempHome();
  fs.mkdirSync(appDir(home), { recursive: true });
  fs.writeFileSync(settingsFile(home), JSON.stringify({ groqApiKey: key, groqModel: 'llama-3.3-70b-versatile' }));
  await withProgram({ home, quit: quitFully }, async (s) => {
    await s.window('main');
    const rid = await load(s);
    assert.deepEqual(await store(s, 'get', { rid, key: 'groqApiKey' }), { ok: true, value: [key, true] });
    await waitFor(() => !readIf(settingsFile(home)).includes('groqApiKey'), {
      timeout: 3000,
      message: 'the key removed from the file',
    });
    assert.equal(JSON.parse(readIf(settingsFile(home))).groqModel, 'llama-3.3-70b-versatile');
    assert.equal(lookupSecret('groqApiKey'), key);
    assert.ok(!s.stdout().includes(key), 'the key was written to the output');
  });
});
