// The hand-off road under load: second launches `calvenor2 <file>` of
// missing, unreadable and valid files while error dialogs stay open, tabs
// open and close and windows toggle. Used by the e2e suite (a short run) and
// by bench/handoff-stress.mjs (a long one, also under AddressSanitizer).
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, programEnv, programPath, sleep, tempHome, waitFor } from './harness.mjs';
import { quitFully } from './session_bus.mjs';

// Runs the program as a second launch from a terminal would.
function secondLaunch(args, env) {
  return new Promise((resolve) => {
    const child = spawn(programPath, args, { env: programEnv(tempHome(), env), stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (out += d));
    const timer = setTimeout(() => child.kill('SIGKILL'), 20000);
    child.on('exit', (code) => {
      clearTimeout(timer);
      resolve({ code, out });
    });
  });
}

// Closes whatever dialog has the focus, as a user pressing Escape would.
function escape() {
  try {
    execFileSync('xdotool', ['key', '--clearmodifiers', 'Escape'], { timeout: 5000, stdio: 'ignore' });
  } catch {
    // no window to send it to
  }
}

// A small fixed-seed generator: a failing run can be repeated.
function random(seed) {
  let x = seed >>> 0 || 1;
  return () => {
    x ^= x << 13;
    x ^= x >>> 17;
    x ^= x << 5;
    return (x >>> 0) / 4294967296;
  };
}

/**
 * Runs `rounds` steps; returns what a test asserts on: the program's log, its
 * exit code after a normal quit, and how many steps of each kind ran.
 */
export async function stressHandoff({ rounds, seed = 15, env = {}, log = () => {} }) {
  const home = tempHome('calvenor-stress-');
  const dir = fs.mkdtempSync(path.join(home, 'files-'));
  const valid = [];
  for (let i = 0; i < 6; i++) {
    const f = path.join(dir, `story-${i}.md`);
    fs.writeFileSync(f, `# 第${i}章\n\n${'吾輩は猫である。'.repeat(50 * (i + 1))}\n`);
    valid.push(f);
  }
  // Root reads any file: a folder is what no one can open as a document.
  const unreadable = path.join(dir, 'a folder.md');
  fs.mkdirSync(unreadable);
  const rnd = random(seed);
  const pick = (list) => list[Math.floor(rnd() * list.length)];
  const counts = { missing: 0, unreadable: 0, valid: 0, closeTab: 0, toggle: 0, escape: 0 };

  const s = await launch({ home, env, timeout: 60000 });
  let exitCode = null;
  try {
    await s.window('main', 60000);
    await s.waitForPage(() => !!(window.__editorApp && window.__editorApp.started), {
      message: 'editor start-up',
      timeout: 60000,
    });
    const launches = [];
    for (let i = 0; i < rounds; i++) {
      const r = rnd();
      if (r < 0.2) {
        counts.missing++;
        launches.push(secondLaunch([path.join(dir, `missing-${i}.md`)], env));
      } else if (r < 0.35) {
        counts.unreadable++;
        launches.push(secondLaunch([unreadable], env));
      } else if (r < 0.55) {
        counts.valid++;
        launches.push(secondLaunch([pick(valid)], env));
      } else if (r < 0.7) {
        counts.closeTab++;
        await s.window('main');
        await s.run(() => {
          const buttons = document.querySelectorAll('#file-list-container .close-tab-btn');
          if (buttons.length) buttons[Math.floor(Math.random() * buttons.length)].click();
        });
      } else if (r < 0.85) {
        counts.toggle++;
        await s.window('main');
        await s.invoke(pick(['open_settings_window', 'open_shortcut', 'open_preview_window']), {});
      } else {
        counts.escape++;
        escape();
      }
      // A few launches at once, never an unbounded pile.
      if (launches.length >= 3) await Promise.all(launches.splice(0));
      await sleep(20 + Math.floor(rnd() * 60));
      if (i % 25 === 24) log(`${i + 1}/${rounds}`, counts);
    }
    const results = await Promise.all(launches.splice(0));
    for (const r of results) if (r.code !== 0) throw new Error(`a second launch ended with ${r.code}: ${r.out}`);
    // Still answering, and every dialog can be closed.
    for (let i = 0; i < 20; i++) escape();
    await s.window('main', 30000);
    await waitFor(async () => (await s.invoke('get_initial_file', {})).ok, { timeout: 30000, message: 'an answer' });
    await quitFully(s);
    exitCode = await s.exitCode(30000).catch(() => null);
  } catch (err) {
    err.message += `\n--- program log ---\n${s.stdout().slice(-4000)}`;
    await s.quit().catch(() => {});
    throw err;
  }
  return { log: s.stdout(), exitCode, counts };
}
