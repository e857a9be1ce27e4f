import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { launch, tempHome } from './harness.mjs';
import { stop } from './facility-helpers.mjs';

// Fetches from the main page; returns what the page can see of the answer.
const fetchFrom = (s, file, headers = {}) =>
  s.run(
    async (p, h) => {
      const url = p.startsWith('asset:') ? p : window.__HOST__.convertFileSrc(p);
      try {
        const r = await fetch(url, { headers: h });
        return {
          status: r.status,
          type: r.headers.get('content-type'),
          range: r.headers.get('content-range'),
          origin: r.headers.get('access-control-allow-origin'),
          body: await r.text(),
        };
      } catch (e) {
        return { failed: String(e) };
      }
    },
    file,
    headers,
  );

test('the local-file protocol answers by status, type and range', async (t) => {
  const home = tempHome();
  const dir = path.join(home, 'files with spaces');
  fs.mkdirSync(dir);
  const text = path.join(dir, 'notes 日本.txt');
  fs.writeFileSync(text, '0123456789abcdefghij');
  const png = path.join(dir, 'pic.png');
  fs.writeFileSync(png, Buffer.from('89504e470d0a1a0a', 'hex'));
  const locked = path.join(dir, 'locked.txt');
  fs.writeFileSync(locked, 'no');
  fs.chmodSync(locked, 0);
  const s = await launch({ home });
  try {
    await s.window('main');

    await t.test('a file is served with its content type and the page origin admitted', async () => {
      const r = await fetchFrom(s, text);
      assert.equal(r.status, 200);
      assert.match(r.type, /^text\/plain/);
      assert.equal(r.origin, 'app://localhost');
      assert.equal(r.body, '0123456789abcdefghij');
      assert.equal((await fetchFrom(s, png)).type, 'image/png');
    });

    await t.test('one range gives 206 with exactly that range', async () => {
      const r = await fetchFrom(s, text, { Range: 'bytes=2-5' });
      assert.deepEqual([r.status, r.range, r.body], [206, 'bytes 2-5/20', '2345']);
      const tail = await fetchFrom(s, text, { Range: 'bytes=-3' });
      assert.deepEqual([tail.status, tail.range, tail.body], [206, 'bytes 17-19/20', 'hij']);
    });

    await t.test('two ranges give one multipart/byteranges body', async () => {
      const r = await fetchFrom(s, text, { Range: 'bytes=0-1,10-12' });
      assert.equal(r.status, 206);
      assert.match(r.type, /^multipart\/byteranges; boundary=/);
      assert.match(r.body, /Content-Range: bytes 0-1\/20\r\n\r\n01\r\n/);
      assert.match(r.body, /Content-Range: bytes 10-12\/20\r\n\r\nabc\r\n/);
    });

    await t.test('refusals and failures', async () => {
      const cases = [
        { name: 'a parent-directory component', url: `${dir}/../files with spaces/pic.png`, status: 403 },
        { name: 'an escaped parent-directory component', url: `asset://localhost/${encodeURIComponent(dir)}%2F..%2Fx`, status: 403 },
        { name: 'a missing file', url: path.join(dir, 'missing.png'), status: 404 },
        { name: 'a folder', url: dir, status: 404 },
        { name: 'a range past the end', url: text, headers: { Range: 'bytes=50-60' }, status: 416 },
      ];
      if (process.getuid() !== 0) cases.push({ name: 'an unreadable file', url: locked, status: 403 });
      for (const c of cases) {
        const r = await fetchFrom(s, c.url, c.headers);
        assert.equal(r.status, c.status, c.name);
        assert.equal(r.origin, 'app://localhost', c.name);
      }
    });

    await t.test('a whole file read through the program answers as the protocol does', async () => {
      const big = path.join(dir, 'board.bin');
      fs.writeFileSync(big, Buffer.from(Array.from({ length: 1_500_000 }, (_, i) => (i * 7919) % 251)));
      const both = (file) =>
        s.run(async (p) => {
          const url = p.startsWith('asset:') ? p : window.__HOST__.convertFileSrc(p);
          const digest = async (bytes) => [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))].join(',');
          const r = await fetch(url);
          const viaFetch = { status: r.status, statusText: r.statusText, type: r.headers.get('content-type'), body: await digest(await r.arrayBuffer()) };
          const a = await window.__HOST__.invoke('plugin:asset|read', { url });
          return { viaFetch, viaRead: { status: a.status, statusText: a.statusText, type: a.type, body: await digest(a.body) } };
        }, file);
      for (const file of [text, png, big, path.join(dir, 'missing.png'), dir, `asset://localhost/${encodeURIComponent(dir)}%2F..%2Fx`]) {
        const { viaFetch, viaRead } = await both(file);
        if (viaFetch.status !== 200) viaFetch.body = viaRead.body = '';
        assert.deepEqual(viaRead, viaFetch, file);
      }
      const other = await s.run(() => window.__HOST__.invoke('plugin:asset|read', { url: 'app://localhost/index.html' }).catch((e) => `rejected: ${e}`));
      assert.equal(other, 'rejected: not a local-file URL: app://localhost/index.html');
    });

    await t.test('the page API encodes the whole path as one component', async () => {
      const url = await s.run(() => window.__HOST__.convertFileSrc("/a b/c(1)!~*'.png"));
      assert.equal(url, "asset://localhost/%2Fa%20b%2Fc(1)!~*'.png");
    });
  } finally {
    await stop(s);
  }
});
