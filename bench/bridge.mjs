// Command bridge: round trip of a small command, and throughput of a 10 MB
// argument, measured from the page in one run of the real program.
//   dbus-run-session -- xvfb-run -a node bench/bridge.mjs
import { launch } from '../tests/e2e/harness.mjs';

const s = await launch({ timeout: 120000 });
try {
  await s.window('main');
  const r = await s.run(async () => {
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
    return { roundTrip: batchMs, largeMs: median(large), bytes };
  });
  console.log(`invoke round trip (small command): ${r.roundTrip.toFixed(3)} ms per call (1000 sequential calls)`);
  console.log(`10 MB argument: median ${r.largeMs.toFixed(1)} ms per call = ${(r.bytes / 1e6 / (r.largeMs / 1000)).toFixed(0)} MB/s`);
} finally {
  await s.quit();
}
