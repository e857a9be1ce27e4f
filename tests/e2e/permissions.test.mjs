import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { launch, tempHome, waitFor } from './harness.mjs';
import { stop } from './facility-helpers.mjs';

const refused = (cmd) => ({ ok: false, error: `Command ${cmd} not allowed by ACL` });

test('each window gets exactly the facility operations its lists grant', async (t) => {
  const s = await launch();
  try {
    await s.window('main');

    await t.test('the key list may close itself but not maximise', async () => {
      await s.invoke('open_shortcut', {});
      await s.window('shortcut');
      assert.deepEqual(await s.invoke('plugin:window|maximize', {}), refused('plugin:window|maximize'));
      await s.invokeAndLeave('plugin:window|close', {});
      await s.window('main');
      await waitFor(async () => !(await s.hasWindow('shortcut')), { message: 'the key list to close' });
    });

    await t.test('geometry and command-line operations answer in main only', async () => {
      await s.window('main');
      assert.equal((await s.invoke('plugin:window-state|save_window_state', {})).ok, true);
      const cli = await s.invoke('plugin:cli|cli_matches', {});
      assert.deepEqual(cli.value.args.filePath, { value: null, occurrences: 0 });
      await s.invoke('open_settings_window', {});
      await s.window('settings');
      assert.deepEqual(
        await s.invoke('plugin:window-state|save_window_state', {}),
        refused('plugin:window-state|save_window_state'),
      );
      assert.deepEqual(await s.invoke('plugin:cli|cli_matches', {}), refused('plugin:cli|cli_matches'));
      // Offered by no list at all.
      assert.deepEqual(await s.invoke('plugin:fs|remove', { path: '/tmp/x' }), refused('plugin:fs|remove'));
      await s.invokeAndLeave('plugin:window|close', {});
    });

    await t.test('own commands are answered in every own window without the table', async () => {
      await s.window('main');
      await s.invoke('open_terminal_window', {});
      await s.window('terminal');
      const r = await s.invoke('get_initial_file', {});
      assert.equal(r.ok, true, JSON.stringify(r));
    });

    await t.test('the operating-system type is in every page without a call', async () => {
      assert.equal(await s.run(() => window.__HOST__.os.type), 'linux');
    });
  } finally {
    // The next launch must not find this one still on the bus.
    await stop(s);
  }
});

test('a companion server page in `opencode` can call nothing and read no local file', async () => {
  const home = tempHome();
  const secret = path.join(home, 'secret.txt');
  fs.writeFileSync(secret, 'top secret');
  let resolveReport;
  const report = new Promise((r) => (resolveReport = r));
  const page = `<!doctype html><img id="i"><script>
    const r = { host: typeof window.__HOST__, handler: !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.fw) };
    const url = 'asset://localhost/' + encodeURIComponent(${JSON.stringify(secret)});
    const img = new Promise((res) => { const i = document.getElementById('i'); i.onload = () => res('loaded'); i.onerror = () => res('failed'); i.src = url; });
    const read = fetch(url).then((x) => x.text()).then((t) => 'read:' + t, () => 'failed');
    Promise.all([read, img]).then(([a, b]) => { r.fetch = a; r.img = b;
      fetch('/report', { method: 'POST', body: JSON.stringify(r) }); });
  </script>`;
  const server = http.createServer((req, res) => {
    if (req.method === 'POST') {
      let body = '';
      req.on('data', (c) => (body += c));
      req.on('end', () => {
            resolveReport(JSON.parse(body));
        res.end('ok');
      });
      return;
    }
    res.setHeader('content-type', 'text/html');
    res.end(page);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const s = await launch({ home });
  try {
    await s.window('main');
    const url = `http://127.0.0.1:${server.address().port}/`;
    assert.deepEqual(await s.invoke('plugin:test|open_foreign_window', { label: 'opencode', url }), { ok: true, value: null });
    const r = await Promise.race([report, new Promise((_, no) => setTimeout(() => no(new Error('no report')), 15000))]);
    assert.deepEqual(r, { host: 'undefined', handler: false, fetch: 'failed', img: 'failed' });
  } finally {
    // The program ends with its last window; the foreign one is not the driver's.
    await stop(s);
    server.close();
  }
});
