// The program measured from outside, as a user's machine sees it: no
// WebDriver, no automation, only the X server and /proc.
//   cmake --build build --target calvenor2 bench_xprobe
//   bench/outside/run.sh [--rounds N] [--appearance] [--snow] [--memory-detail]
// (run.sh gives it a display with a compositor and a session bus of its own;
// CALVENOR_BIN picks another program.) Each round starts the program with a
// 5 MB Japanese Markdown novel on its command line and prints:
//   exec -> window mapped, and first drawn after it
//   exec -> settled: the first second, after the window shows, in which the
//     whole process tree used under a quarter of a core
//   idle CPU of the tree over 10 s, and how often the window was redrawn then,
//     first with no window focused, then with the editor focused (its caret blinks)
//   PSS of the tree with the novel open
//   key press (XTest) -> the window's next damage, median of 40, and the share
//     of the window that damage covered (median)
//   PSS with the settings and key-list windows open too (F2, F1)
//   idle CPU again from 12 to 22 s after the last key: past the desktop's caret
//     blink timeout (GTK's default 10 s), when the caret rests
// Diagnostics: OUTSIDE_GTK_SETTINGS='gtk-cursor-blink-timeout=3,...' writes the
// round's GTK settings.ini; OUTSIDE_KEYS=N types N keys instead of 40.
// --appearance starts with glow, spotlight, the UI background, the editor blur
// and a background picture of fine squares on; --snow also switches the
// snow on (Ctrl+Shift+E) before the idle measure.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { novel } from './novel.mjs';
import { readPam, writePng } from './outside/png.mjs';
import { Probe } from './outside/probe.mjs';
import { launchEnv, median, nowMs } from './outside/launch.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);
const repoRoot = path.resolve(here, '..');
const program = process.env.CALVENOR_BIN ?? path.join(repoRoot, 'build', 'calvenor2');
const probePath = process.env.XPROBE_BIN ?? path.join(repoRoot, 'build', 'bench', 'outside', 'bench_xprobe');

const argv = process.argv.slice(2);
const flag = (name) => argv.includes(name);
const rounds = Number(argv[argv.indexOf('--rounds') + 1] || 3);
const appearance = flag('--appearance');
const snow = flag('--snow');
// --shots DIR: the first counted round keeps PNG captures of its windows there.
// --set KEY=JSON (repeatable, with --appearance): one stored setting changed, e.g. --set editorBlur=0.
const overrides = Object.fromEntries(
  argv.flatMap((a, i) => (a === '--set' ? [argv[i + 1].split(/=(.*)/s).slice(0, 2)] : [])).map(([k, v]) => [k, JSON.parse(v)]),
);
// --memory-detail: each process's PSS with its eight largest mappings, at each memory reading.
const memoryDetail = flag('--memory-detail');
const shotDir = argv.includes('--shots') ? path.resolve(argv[argv.indexOf('--shots') + 1]) : null;

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const keyCount = process.env.OUTSIDE_KEYS ? Number(process.env.OUTSIDE_KEYS) : 40;
const TICK_MS = 1000 / Number(execFileSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).trim());

// ---- /proc ------------------------------------------------------------------

function processTable() {
  const table = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      // fields after the name: state ppid ... utime(12) stime(13) cutime(14) cstime(15)
      table.set(Number(d), { ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) + Number(f[13]) + Number(f[14]) });
    } catch {
      // ended meanwhile
    }
  }
  return table;
}

function tree(root, table = processTable()) {
  const kids = new Map();
  for (const [pid, p] of table) {
    if (!kids.has(p.ppid)) kids.set(p.ppid, []);
    kids.get(p.ppid).push(pid);
  }
  const out = [];
  const stack = [root];
  while (stack.length) {
    const pid = stack.pop();
    if (!table.has(pid)) continue;
    out.push(pid);
    stack.push(...(kids.get(pid) ?? []));
  }
  return out;
}

/** CPU time of the whole tree so far, in ms (children it reaped included). */
function treeCpuMs(root) {
  const table = processTable();
  return tree(root, table).reduce((sum, pid) => sum + table.get(pid).ticks, 0) * TICK_MS;
}

/** A process's eight largest mappings by PSS (files by name, the rest as [anon], [heap] ...), in MB. */
function largestMappings(pid) {
  const byName = new Map();
  let name = null;
  for (const line of fs.readFileSync(`/proc/${pid}/smaps`, 'utf8').split('\n')) {
    const head = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (head) name = head[1].split('/').pop() || '[anon]';
    const pss = /^Pss:\s+(\d+)/.exec(line);
    if (pss && name) byName.set(name, (byName.get(name) ?? 0) + Number(pss[1]));
  }
  return [...byName].sort((a, b) => b[1] - a[1]).slice(0, 8).map(([n, v]) => `${n} ${(v / 1024).toFixed(1)}`).join(', ');
}

function treePssMB(root) {
  let kib = 0;
  for (const pid of tree(root)) {
    try {
      const k = Number(/^Pss:\s+(\d+)/m.exec(fs.readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0);
      kib += k;
      if (memoryDetail) console.log(`PSS ${pid} ${fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim()} ${(k / 1024).toFixed(1)} MB: ${largestMappings(pid)}`);
    } catch {
      // ended meanwhile
    }
  }
  return kib / 1024;
}

// PSS splits a shared page between every process that maps it, so another
// program mapping the engine's largest libraries lowers the tree's figure:
// two stray X servers (each maps the software GL) took 12 MB off it.
const SHARED_LIBRARIES = ['libLLVM', 'libwebkit2gtk', 'libjavascriptcoregtk'];
function sharers(root) {
  const own = new Set(tree(root));
  const found = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d) || own.has(Number(d))) continue;
    try {
      const maps = fs.readFileSync(`/proc/${d}/maps`, 'utf8');
      const libs = SHARED_LIBRARIES.filter((l) => maps.includes(`/${l}`));
      if (!libs.length) continue;
      const key = `${fs.readFileSync(`/proc/${d}/comm`, 'utf8').trim()} (${libs.join(', ')})`;
      found.set(key, (found.get(key) ?? 0) + 1);
    } catch {
      // ended, or not ours to read
    }
  }
  return [...found].map(([k, n]) => (n > 1 ? `${n} x ${k}` : k)).join('; ') || 'none';
}

function commandNames(root) {
  const names = new Map();
  for (const pid of tree(root)) {
    try {
      const n = fs.readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      names.set(n, (names.get(n) ?? 0) + 1);
    } catch {
      // ended
    }
  }
  return [...names].map(([n, c]) => (c > 1 ? `${n}x${c}` : n)).join(' ');
}

function a11yBusRunning() {
  try {
    const out = execFileSync(
      'dbus-send',
      ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/', 'org.freedesktop.DBus.NameHasOwner', 'string:org.a11y.Bus'],
      { encoding: 'utf8' },
    );
    return /boolean true/.test(out);
  } catch {
    return false;
  }
}

// ---- one round ------------------------------------------------------------------

function homeWithSettings() {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), 'calvenor-outside-'));
  const app = path.join(home, '.config', 'com.Brannoch.calvenor2');
  fs.mkdirSync(app, { recursive: true });
  if (process.env.OUTSIDE_GTK_SETTINGS) {
    fs.mkdirSync(path.join(home, '.config', 'gtk-3.0'), { recursive: true });
    fs.writeFileSync(path.join(home, '.config', 'gtk-3.0', 'settings.ini'), `[Settings]\n${process.env.OUTSIDE_GTK_SETTINGS.replaceAll(',', '\n')}\n`);
  }
  if (appearance) {
    // A picture of fine squares: blur over it shows, and so does its loss.
    const picture = path.join(home, 'squares.png');
    const [w, h] = [400, 300];
    const data = Buffer.alloc(w * h * 4);
    for (let i = 0; i < w * h; i++) data.set(((i % w) >> 3) % 2 === (Math.floor(i / w) >> 3) % 2 ? [30, 60, 200, 255] : [250, 240, 200, 255], i * 4);
    writePng(picture, { width: w, height: h, data });
    const on = { enableGlow: true, glowRadius: 8, isSpotlightMode: true, useUiBg: true, editorBlur: 10, userBackgroundImagePath: picture, ...overrides };
    fs.writeFileSync(path.join(app, '.settings.dat'), JSON.stringify(on));
  }
  return home;
}

/** Samples the tree's CPU every 50 ms until stopped. */
function sampler(root) {
  const samples = [];
  let on = true;
  (async () => {
    while (on) {
      samples.push([nowMs(), treeCpuMs(root)]);
      await sleep(50);
    }
  })();
  return {
    samples,
    stop: () => {
      on = false;
    },
  };
}

/** The start of the first second after `from` in which the tree used under 250 ms of CPU. */
async function settledAt(s, from, timeoutMs = 30000) {
  const end = nowMs() + timeoutMs;
  for (let i = 0; nowMs() < end; ) {
    const xs = s.samples;
    while (i < xs.length && xs[i][0] < from) i++;
    for (let j = i; i < xs.length; ) {
      while (j < xs.length && xs[j][0] - xs[i][0] < 1000) j++;
      if (j >= xs.length) break;
      if (xs[j][1] - xs[i][1] < 0.25 * (xs[j][0] - xs[i][0])) return xs[i][0];
      i++;
    }
    await sleep(100);
  }
  return null;
}

async function capture(probe, win, name) {
  fs.mkdirSync(shotDir, { recursive: true });
  // Once the window has stopped changing (the main window's clock aside).
  for (let i = 0; i < 20 && (await probe.ask(`quiet ${win} 700`)) !== 'quiet 0'; i++);
  const pam = path.join(shotDir, `${name}.pam`);
  if ((await probe.ask(`shot ${win} ${pam}`)).startsWith('shot error')) throw new Error(`no capture of ${name}`);
  writePng(path.join(shotDir, `${name}.png`), readPam(pam));
  fs.rmSync(pam);
}

async function round(probe, file, warmUp = false, shots = false) {
  const home = homeWithSettings();
  const env = launchEnv(home, cacheDir);
  // No window has the keyboard until the round gives it one.
  await probe.ask('park');
  const t0 = nowMs();
  const child = spawn(program, [file], { env, stdio: ['ignore', 'ignore', 'inherit'] });
  const exited = new Promise((r) => child.once('exit', r));
  const cpu = sampler(child.pid);
  const r = {};
  try {
    const map = (await probe.ask(`wait-map ${child.pid}`)).split(' ');
    if (map[1] === 'timeout') throw new Error('no window within 60 s');
    const win = map[1];
    r.mapped = Number(map[2]) - t0;
    r.shown = Number(map[3]) - t0;
    const settled = await settledAt(cpu, Number(map[3]));
    // Not settled within 30 s: the figures say so (NaN) and the round goes on.
    r.settled = settled === null ? NaN : settled - t0;
    // CPU time spent by then: on a busy machine a steadier figure than the wall time.
    r.cpuSettled = settled === null ? NaN : cpu.samples.find(([t]) => t >= settled)[1];
    r.a11y = a11yBusRunning();
    if (warmUp) return r;

    if (snow) {
      await probe.ask(`focus ${win}`);
      await probe.ask(`key ${win} ctrl+shift+e`);
    }

    await sleep(2000);
    if (shots) await capture(probe, win, 'main');
    const c0 = treeCpuMs(child.pid);
    const i0 = nowMs();
    r.idleFrames = Number((await probe.ask(`quiet ${win} 10000`)).split(' ')[1]);
    r.idle = ((treeCpuMs(child.pid) - c0) * 10000) / (nowMs() - i0);
    r.pss1 = treePssMB(child.pid);
    r.procs = commandNames(child.pid);
    r.sharers = sharers(child.pid);

    await probe.ask(`focus ${win}`);
    await sleep(500);
    const keys = [];
    const areas = [];
    for (let i = 0; i < keyCount; i++) {
      const [, k, px] = (await probe.ask(`key ${win} a`)).split(' ');
      if (k !== 'timeout') {
        keys.push(Number(k));
        areas.push(Number(px));
      }
      await sleep(150);
    }
    r.key = median(keys);
    r.keyMax = Math.max(...keys);
    r.keyMisses = keyCount - keys.length;
    const [, w, h] = (await probe.ask(`size ${win}`)).split(' ').map(Number);
    r.keyArea = (100 * median(areas)) / (w * h);

    // Idle again, the editor focused: its caret blinks.
    await sleep(2000);
    // OUTSIDE_PROFILE='perf record -o /tmp/x.data -g -p $PIDS -- sleep 10': a profiler
    // over the focused idle, given the tree's process ids.
    const profiler = process.env.OUTSIDE_PROFILE && !warmUp
      ? spawn('sh', ['-c', process.env.OUTSIDE_PROFILE], { env: { ...process.env, PIDS: tree(child.pid).join(',') }, stdio: 'inherit' })
      : null;
    const f0 = treeCpuMs(child.pid);
    const j0 = nowMs();
    r.focusedFrames = Number((await probe.ask(`quiet ${win} 10000`)).split(' ')[1]);
    r.focusedIdle = ((treeCpuMs(child.pid) - f0) * 10000) / (nowMs() - j0);
    if (profiler) await new Promise((res) => (profiler.exitCode !== null ? res() : profiler.once('exit', res)));
    // And on, past the desktop's blink timeout (10 s after the last key): the caret rests.
    const g0 = treeCpuMs(child.pid);
    const k0 = nowMs();
    r.restFrames = Number((await probe.ask(`quiet ${win} 10000`)).split(' ')[1]);
    r.restIdle = ((treeCpuMs(child.pid) - g0) * 10000) / (nowMs() - k0);
    if (shots) {
      // The same window after typing: a partial repaint must leave what a whole one draws
      // (the caret may be in either phase of its blink).
      fs.mkdirSync(shotDir, { recursive: true });
      const pam = path.join(shotDir, 'main-typed.pam');
      await probe.ask(`shot ${win} ${pam}`);
      writePng(path.join(shotDir, 'main-typed.png'), readPam(pam));
      fs.rmSync(pam);
    }

    await probe.ask(`key ${win} F2`);
    await probe.ask(`wait-count ${child.pid} 2`);
    await probe.ask(`raise ${win}`);
    await probe.ask(`key ${win} F1`);
    const count = await probe.ask(`wait-count ${child.pid} 3`);
    if (count.includes('timeout')) throw new Error('the settings and key-list windows did not open');
    await sleep(2500);
    r.pss3 = treePssMB(child.pid);
    if (shots) {
      const [, , settings, keyList] = (await probe.ask(`list ${child.pid}`)).split(' ');
      await capture(probe, settings, 'settings');
      await capture(probe, keyList, 'key-list');
    }
    return r;
  } finally {
    cpu.stop();
    await stop(child, exited);
    fs.rmSync(home, { recursive: true, force: true });
  }
}

/** Ends the program and waits for every process of its tree to end too. */
async function stop(child, exited) {
  const pids = tree(child.pid);
  child.kill('SIGTERM');
  const alive = () => pids.filter((pid) => {
    try {
      process.kill(pid, 0);
      return true;
    } catch {
      return false;
    }
  });
  const end = nowMs() + 5000;
  while (alive().length && nowMs() < end) await sleep(50);
  for (const pid of alive()) process.kill(pid, 'SIGKILL');
  await exited;
}

// ---- main -------------------------------------------------------------------------

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calvenor-outside-novel-'));
// One cache folder for every round, as a user's machine keeps its caches
// (WebKit's and the shader cache) from one start to the next.
const cacheDir = path.join(dir, 'cache');
const file = path.join(dir, 'novel-5mb.md');
fs.writeFileSync(file, novel(5 * 1024 * 1024));
const probe = new Probe(probePath);
if ((await probe.next()) !== 'ready') throw new Error('the X probe did not start');

const results = [];
try {
  const w = await round(probe, file, true);
  console.log(`warm-up (caches filled, not counted): shown ${w.shown.toFixed(0)} ms, settled ${w.settled.toFixed(0)} ms`);
  for (let i = 0; i < rounds; i++) {
    const r = await round(probe, file, false, shotDir && i === 0);
    results.push(r);
    console.log(
      `round ${i + 1}: mapped ${r.mapped.toFixed(0)} ms, shown ${r.shown.toFixed(0)} ms, settled ${r.settled.toFixed(0)} ms ` +
        `(${r.cpuSettled.toFixed(0)} ms CPU), ` +
        `idle ${r.idle.toFixed(0)} ms CPU / 10 s (${r.idleFrames} redraws), focused ${r.focusedIdle.toFixed(0)} ms (${r.focusedFrames} redraws), then ${r.restIdle.toFixed(0)} ms (${r.restFrames}), PSS ${r.pss1.toFixed(0)} MB / ${r.pss3.toFixed(0)} MB, ` +
        `key->damage median ${r.key.toFixed(1)} ms (max ${r.keyMax.toFixed(1)}${r.keyMisses ? `, ${r.keyMisses} without damage` : ''}) over ${r.keyArea.toFixed(0)} % of the window`,
    );
  }
} finally {
  probe.end();
  fs.rmSync(dir, { recursive: true, force: true });
}

const m = (k) => median(results.map((r) => r[k]));
console.log(`\nprogram: ${program}${appearance ? ' (glow, spotlight, UI background, blur on)' : ''}${snow ? ' (snow on)' : ''}`);
console.log(`process tree: ${results.at(-1).procs}`);
console.log(`accessibility bus started: ${results.some((r) => r.a11y) ? 'yes' : 'no'}`);
console.log(`medians of ${rounds} rounds:`);
console.log(`  exec -> window shown (5 MB novel loaded): ${m('shown').toFixed(0)} ms (mapped at ${m('mapped').toFixed(0)} ms)`);
console.log(`  exec -> settled (tree under 1/4 core for 1 s): ${m('settled').toFixed(0)} ms, the tree's CPU time by then ${m('cpuSettled').toFixed(0)} ms`);
console.log(`  load average at the end: ${os.loadavg().map((x) => x.toFixed(1)).join(' ')}`);
console.log(`  idle CPU of the tree: ${m('idle').toFixed(0)} ms per 10 s (${m('idleFrames')} redraws of the window)`);
console.log(`  idle CPU with the editor focused, 2 to 12 s after the last key (caret blinking): ${m('focusedIdle').toFixed(0)} ms per 10 s (${m('focusedFrames')} redraws)`);
console.log(`  the same 12 to 22 s after the last key (past the blink timeout): ${m('restIdle').toFixed(0)} ms per 10 s (${m('restFrames')} redraws)`);
console.log(`  PSS of the tree: ${m('pss1').toFixed(0)} MB with the novel open; ${m('pss3').toFixed(0)} MB with settings and key list open too`);
console.log(`  processes outside the tree that map its largest libraries (and so share their pages' PSS): ${[...new Set(results.map((r) => r.sharers))].join(' | ')}`);
console.log(`  key press (XTest) -> first damage: ${m('key').toFixed(1)} ms (median of ${keyCount} per round), over ${m('keyArea').toFixed(0)} % of the window`);
