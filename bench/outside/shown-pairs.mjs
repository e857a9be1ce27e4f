// Exec to the main window shown, two programs started in turn: a start-up
// change is often smaller than the machine's drift, which pairs cancel.
//   bench/outside/run.sh --shown-pairs OTHER_PROGRAM [LAUNCHES]   (default 20)
// This program (CALVENOR_BIN, else build/calvenor2) is A; OTHER_PROGRAM is B.
// Each launch opens the 5 MB novel with the stored settings empty, is timed
// by the X probe to the first damage of its mapped window, and is killed
// 1.5 s later.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { novel } from '../novel.mjs';
import { Probe } from './probe.mjs';
import { launchEnv, median, nowMs } from './launch.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const repoRoot = path.resolve(here, '..', '..');
const programA = process.env.CALVENOR_BIN ?? path.join(repoRoot, 'build', 'calvenor2');
const [programB, launchesArg] = process.argv.slice(2);
if (!programB) throw new Error('usage: shown-pairs.mjs OTHER_PROGRAM [LAUNCHES]');
const launches = Number(launchesArg ?? 20);
const probePath = process.env.XPROBE_BIN ?? path.join(repoRoot, 'build', 'bench', 'outside', 'bench_xprobe');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calvenor-shown-pairs-'));
const cacheDir = path.join(dir, 'cache'); // kept from launch to launch, as a user's machine keeps it
const file = path.join(dir, 'novel-5mb.md');
fs.writeFileSync(file, novel(5 * 1024 * 1024));
const probe = new Probe(probePath);
if ((await probe.next()) !== 'ready') throw new Error('the X probe did not start');

async function shown(program) {
  const home = fs.mkdtempSync(path.join(dir, 'home-'));
  fs.mkdirSync(path.join(home, '.config', 'com.Brannoch.calvenor2'), { recursive: true });
  const env = launchEnv(home, cacheDir);
  await probe.ask('park');
  const t0 = nowMs();
  const child = spawn(program, [file], { env, stdio: ['ignore', 'ignore', 'inherit'] });
  const exited = new Promise((r) => child.once('exit', r));
  try {
    const map = (await probe.ask(`wait-map ${child.pid}`)).split(' ');
    if (map[1] === 'timeout') throw new Error(`${program}: no window within 60 s`);
    await sleep(1500);
    return Number(map[3]) - t0;
  } finally {
    child.kill('SIGKILL');
    await exited;
    fs.rmSync(home, { recursive: true, force: true });
  }
}

try {
  await shown(programA); // warm-up: caches filled, not counted
  await shown(programB);
  const a = [];
  const b = [];
  for (let i = 0; i < launches; i++) {
    a.push(await shown(programA));
    b.push(await shown(programB));
  }
  const fmt = (xs) => `median ${median(xs).toFixed(0)} ms (min ${Math.min(...xs).toFixed(0)}, max ${Math.max(...xs).toFixed(0)})`;
  console.log(`exec -> window shown, ${launches} launches each in turn (5 MB novel):`);
  console.log(`  A ${programA}: ${fmt(a)}`);
  console.log(`  B ${programB}: ${fmt(b)}`);
  console.log(`  A sooner in ${a.filter((x, i) => x < b[i]).length} of ${launches} pairs; median of A - B ${median(a.map((x, i) => x - b[i])).toFixed(0)} ms`);
} finally {
  probe.end();
  fs.rmSync(dir, { recursive: true, force: true });
}
