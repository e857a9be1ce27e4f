// The companion servers as a test sees them: their windows (foreign pages,
// found by address, not by a page label) and their processes (from /proc).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { repoRoot, waitFor, withTimeout } from './harness.mjs';

export const fixtureServer = path.join(repoRoot, 'tests', 'fixtures', 'servers', 'silly_tavern', 'server.js');

/** A SillyTavern folder of its own holding the stand-in server. */
export function tavernFolder() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calvenor-tavern-'));
  fs.copyFileSync(fixtureServer, path.join(dir, 'server.js'));
  return dir;
}

/** PATH with the OpenCode server that scripts/setup installs first. */
export const pathWithOpencode = () => `${path.join(repoRoot, 'tools', 'opencode', 'node_modules', '.bin')}:${process.env.PATH}`;

function readProc(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    const rest = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (rest[0] === 'Z' || rest[0] === 'X') return null;
    let cwd = '';
    let env = '';
    try {
      cwd = fs.readlinkSync(`/proc/${pid}/cwd`);
      env = fs.readFileSync(`/proc/${pid}/environ`, 'utf8');
    } catch {
      // not ours to read, or gone
    }
    const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8').replace(/\0/g, ' ').trim();
    return { pid, ppid: Number(rest[1]), sid: Number(rest[3]), cwd, env, cmd };
  } catch {
    return null;
  }
}

/** Every living process, with its parent, session, folder, environment and command line. */
export function processes() {
  return fs
    .readdirSync('/proc')
    .filter((d) => /^\d+$/.test(d))
    .map((d) => readProc(Number(d)))
    .filter(Boolean);
}

/** Processes working in `folder` (the stand-in server and its helpers). */
export const inFolder = (folder) => processes().filter((p) => p.cwd === folder);

/** OpenCode processes of the program run with this HOME. */
export const opencodeOf = (home) =>
  processes().filter((p) => p.env.split('\0').includes(`HOME=${home}`) && /opencode/.test(p.cmd));

export async function waitNone(list, what, timeout = 10000) {
  let left = [];
  await waitFor(
    () => {
      left = list();
      return left.length === 0;
    },
    { timeout, interval: 100, message: `${what} to end` },
  ).catch((err) => {
    err.message += `\n${JSON.stringify(left.map((p) => ({ pid: p.pid, sid: p.sid, cmd: p.cmd })))}`;
    throw err;
  });
}

/**
 * Switches to the WebDriver window showing a page of `origin`; null when none
 * does. A server's page busy starting up answers slowly (over 3 s on two
 * cores), so each question gets 10 s.
 */
export async function findOrigin(s, origin) {
  for (const h of await withTimeout(s.driver.getAllWindowHandles(), 10000)) {
    try {
      await withTimeout(s.driver.switchTo().window(h), 10000);
      const url = await withTimeout(s.driver.getCurrentUrl(), 10000);
      if (url.startsWith(origin)) return h;
    } catch {
      // a window that is closing
    }
  }
  return null;
}

export const serverWindow = (s, origin, timeout = 15000) =>
  waitFor(() => findOrigin(s, origin), { timeout, message: `a window on ${origin}` });

/** Calls a command from the main window, waiting for its answer. */
export async function invokeFromMain(s, cmd, args, timeout) {
  await s.window('main');
  const prev = s.scriptTimeout;
  if (timeout) {
    s.scriptTimeout = timeout;
    await s.driver.manage().setTimeouts({ script: timeout });
  }
  try {
    return await s.invoke(cmd, args);
  } finally {
    if (timeout) {
      s.scriptTimeout = prev;
      await s.driver.manage().setTimeouts({ script: prev });
    }
  }
}

/** Ends the program by its own quit from the main window (the harness's quit
 * may pick a server window, which cannot call it), then the driver. */
export async function quitFromMain(s) {
  try {
    await s.window('main', 5000);
    // The program may end before the driver hears back from the script.
    await s.invokeAndLeave('force_close_app', {}).catch(() => {});
    await s.exitCode(15000);
  } finally {
    await s.quit();
  }
}
