// Command bridge: round trip of a small command, throughput of a 10 MB
// argument and a 5 MB read_binary_file, measured from the page in one run of
// the real program.
//   dbus-run-session -- xvfb-run -a node bench/bridge.mjs
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { launch } from '../tests/e2e/harness.mjs';

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calvenor-bench-'));
const song = path.join(dir, 'song.ogg');
fs.writeFileSync(song, Buffer.alloc(5 * 1024 * 1024, 7));

const s = await launch({ timeout: 120000 });
try {
  await s.window('main');
  const r = await s.run(async (song) => {
    const median = (xs) => xs.sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    const small = [];
    const tBatch = performance.now();
    for (let i = 0; i < 1000; i++) await window.__HOST__.invoke("get_mac_file_event", {});
    const batchMs = (performance.now() - tBatch) / 1000;
    for (let i = 0; i < 200; i++) await window.__HOST__.invoke('get_mac_file_event', {});
    for (let i = 0; i < 1000; i++) {
      const t = performance.now();
      await window.__HOST__.invoke('get_mac_file_event', {});
      small.push(performance.now() - t);
    }
    // A 10 MB argument: the command reads it and fails fast (the name is too long).
    const big = 'あ'.repeat(10 * 1024 * 1024 / 3);
    const bytes = new TextEncoder().encode(big).length;
    const large = [];
    for (let i = 0; i < 7; i++) {
      const t = performance.now();
      await window.__HOST__.invoke('read_file', { path: big }).catch(() => null);
      large.push(performance.now() - t);
    }
    // 5 MB of bytes back, as the page gets them (a Uint8Array).
    const binary = [];
    for (let i = 0; i < 7; i++) {
      const t = performance.now();
      const b = await window.__HOST__.invoke('read_binary_file', { path: song });
      if (!(b instanceof Uint8Array) || b.length !== 5 * 1024 * 1024) throw new Error('read_binary_file gave no bytes');
      binary.push(performance.now() - t);
    }
    return { roundTrip: batchMs, largeMs: median(large), bytes, binaryMs: median(binary) };
  }, song);
  console.log(`invoke round trip (small command): ${r.roundTrip.toFixed(3)} ms per call (1000 sequential calls)`);
  console.log(`10 MB argument: median ${r.largeMs.toFixed(1)} ms per call = ${(r.bytes / 1e6 / (r.largeMs / 1000)).toFixed(0)} MB/s`);
  console.log(`read_binary_file, 5 MB: median ${r.binaryMs.toFixed(1)} ms per call, in the page as a Uint8Array`);
} finally {
  await s.quit();
  fs.rmSync(dir, { recursive: true, force: true });
}
