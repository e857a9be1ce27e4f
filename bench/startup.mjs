// Start-up and memory of the real program under Xvfb.
//   node bench/startup.mjs [runs]       (inside a display and a session bus:
//   dbus-run-session -- xvfb-run -a node bench/startup.mjs 15)
// Prints the median time from process start to the main page's load, and the
// resident memory of the program with all its web processes, with the main
// window alone and with two more of the program's own windows open.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, programEnv, programPath, repoRoot, sleep, tempHome, waitFor } from '../tests/e2e/harness.mjs';
import { treeMemoryKiB } from './proc-tree.mjs';

const runs = Number(process.argv[2] ?? 11);
const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

function startOnce() {
  return new Promise((resolve, reject) => {
    const home = tempHome('calvenor-bench-');
    const t0 = performance.now();
    const child = spawn(programPath, [], {
      env: programEnv(home, { FW_TRACE_LOAD: '1', NO_AT_BRIDGE: '1' }),
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    let buf = '';
    const timer = setTimeout(() => {
      child.kill('SIGKILL');
      reject(new Error('no load within 30 s'));
    }, 30000);
    child.stdout.on('data', (d) => {
      buf += d;
      if (/fw-trace: loaded main app:\/\/localhost\/index\.html/.test(buf)) {
        const ms = performance.now() - t0;
        clearTimeout(timer);
        child.kill('SIGTERM');
        child.once('exit', () => {
          fs.rmSync(home, { recursive: true, force: true });
          resolve(ms);
        });
      }
    });
  });
}

const times = [];
await startOnce(); // warm the file cache
for (let i = 0; i < runs; i++) times.push(await startOnce());
console.log(`start-up to main page loaded: median ${median(times).toFixed(0)} ms over ${runs} runs (min ${Math.min(...times).toFixed(0)}, max ${Math.max(...times).toFixed(0)})`);

// Memory: the program the launch wrapper started (a search by name could
// find one of the timed starts still ending).
const s = await launch();
try {
  await s.window('main');
  await sleep(1500);
  const prog = s.programPid();
  const one = treeMemoryKiB(prog);
  await s.invoke('open_settings_window', {});
  await s.invoke('open_shortcut', {});
  await waitFor(async () => (await s.hasWindow('settings')) && (await s.hasWindow('shortcut')), { message: 'two windows' });
  await sleep(1500);
  const three = treeMemoryKiB(prog);
  console.log(`memory (PSS, program + web processes): main window ${(one / 1024).toFixed(0)} MB; main + settings + key list ${(three / 1024).toFixed(0)} MB`);
} finally {
  await s.quit();
}
