// Starts the real program under WebKitWebDriver and gives tests a handle:
// windows by label, waiting for page conditions, the program's output and
// its exit code. Each launch gets its own HOME and XDG_CONFIG_HOME.
import { Builder } from 'selenium-webdriver';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

const here = path.dirname(new URL(import.meta.url).pathname);
export const repoRoot = path.resolve(here, '../..');
export const programPath = process.env.CALVENOR_BIN ?? path.join(repoRoot, 'build', 'calvenor2');

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

/**
 * A screenshot of the session's window after a fresh paint. Under Xvfb WebKit
 * can hand the driver a frame from before the last change; the focused
 * windows titled `title` (an xdotool pattern), resized by a pixel and back,
 * paint anew.
 */
export async function freshScreenshot(s, title) {
  await s.invoke('plugin:window|set_focus', {});
  for (const id of xdotool('search', '--name', title).split('\n').filter(Boolean)) {
    const geo = Object.fromEntries(xdotool('getwindowgeometry', '--shell', id).split('\n').map((l) => l.split('=')));
    xdotool('windowsize', id, String(Number(geo.WIDTH) + 1), geo.HEIGHT);
    await sleep(300);
    xdotool('windowsize', id, geo.WIDTH, geo.HEIGHT);
  }
  await s.run(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await sleep(1000);
  return s.driver.takeScreenshot();
}

// The timer is cleared once the promise settles: a pending one kept the test
// file's process alive for the rest of its span after the last test.
export function withTimeout(promise, ms, what = 'operation') {
  let timer;
  const expiry = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} timed out after ${ms} ms`)), ms);
  });
  return Promise.race([promise, expiry]).finally(() => clearTimeout(timer));
}

export function tempHome(prefix = 'calvenor-e2e-') {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), prefix));
  fs.mkdirSync(path.join(home, '.config'), { recursive: true });
  return home;
}

/** The application's per-user folder inside a test HOME. */
export const appDir = (home) => path.join(home, '.config', 'com.Brannoch.calvenor2');

function freePort() {
  return new Promise((resolve, reject) => {
    const srv = net.createServer();
    srv.listen(0, '127.0.0.1', () => {
      const { port } = srv.address();
      srv.close(() => resolve(port));
    });
    srv.on('error', reject);
  });
}

async function waitForPort(port, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  while (Date.now() < end) {
    const ok = await new Promise((resolve) => {
      const s = net.connect(port, '127.0.0.1', () => {
        s.end();
        resolve(true);
      });
      s.on('error', () => resolve(false));
    });
    if (ok) return;
    await sleep(50);
  }
  throw new Error(`WebKitWebDriver did not listen on ${port}`);
}

export async function waitFor(fn, { timeout = 10000, interval = 50, message = 'condition' } = {}) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    try {
      last = await fn();
      if (last) return last;
    } catch (err) {
      last = err;
    }
    await sleep(interval);
  }
  throw new Error(`timed out waiting for ${message}; last: ${last instanceof Error ? last.message : JSON.stringify(last)}`);
}

/** The environment every program run in a test gets. */
export function programEnv(home, extra = {}) {
  return {
    ...process.env,
    HOME: home,
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_DATA_HOME: path.join(home, '.local', 'share'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    CALVENOR_RESOURCE_DIR: process.env.CALVENOR_RESOURCE_DIR ?? repoRoot,
    ...extra,
  };
}

export class Session {
  constructor({ driver, driverProc, home, logFile, statusFile }) {
    Object.assign(this, { driver, driverProc, home, logFile, statusFile });
    this.scriptTimeout = 20000;
    this.labels = new Map();
  }

  /** Everything the program wrote to standard output and error so far. */
  stdout() {
    try {
      return fs.readFileSync(this.logFile, 'utf8');
    } catch {
      return '';
    }
  }

  /** The program's own pid (not the launcher's), once it has started. */
  programPid() {
    return programPid(this.statusFile);
  }

  /** Resolves with the exit code once the program has ended. */
  async exitCode(timeout = 15000) {
    return waitFor(
      () => {
        try {
          const t = fs.readFileSync(this.statusFile, 'utf8').trim();
          return t === '' ? null : { code: Number(t) };
        } catch {
          return null;
        }
      },
      { timeout, message: 'program exit' },
    ).then((r) => r.code);
  }

  /** Switches to the WebDriver window whose page carries this label. */
  async window(label, timeout = 10000) {
    return waitFor(
      async () => {
        const handles = await this.driver.getAllWindowHandles();
        for (const h of handles) {
          try {
            await withTimeout(this.driver.switchTo().window(h), 3000);
            const l = await withTimeout(this.driver.executeScript('return window.__HOST__ ? window.__HOST__.label : null'), 3000);
            if (l === label) return h;
          } catch {
            // a window that is closing
          }
        }
        return null;
      },
      { timeout, message: `window ${label}` },
    );
  }

  /** Whether a window with this label is open; stays on the current window. */
  async hasWindow(label) {
    let current = null;
    try {
      current = await withTimeout(this.driver.getWindowHandle(), 3000);
    } catch {
      // the current window is gone
    }
    let found = false;
    const handles = await withTimeout(this.driver.getAllWindowHandles(), 3000);
    for (const h of handles) {
      try {
        await withTimeout(this.driver.switchTo().window(h), 3000);
        const l = await withTimeout(this.driver.executeScript('return window.__HOST__ ? window.__HOST__.label : null'), 3000);
        if (l === label) found = true;
      } catch {
        // closing
      }
    }
    if (current && handles.includes(current)) await withTimeout(this.driver.switchTo().window(current), 3000).catch(() => {});
    return found;
  }

  /** Runs `fn(...args)` in the current page; `fn` may return a promise. */
  async run(fn, ...args) {
    const src = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn.toString()})(...arguments[0]))
        .then((v) => done({ ok: true, v }), (e) => done({ ok: false, e: typeof e === 'string' ? e : String(e && e.message || e) }));`;
    const r = await withTimeout(this.driver.executeAsyncScript(src, args), this.scriptTimeout + 5000, 'page script');
    if (!r.ok) throw new PageError(r.e);
    return r.v;
  }

  /** Calls a command from the current page; resolves to {ok, value|error}. */
  async invoke(cmd, args) {
    return this.run(
      (c, a) => window.__HOST__.invoke(c, a).then((value) => ({ ok: true, value }), (error) => ({ ok: false, error })),
      cmd,
      args,
    );
  }

  /** Starts a command that ends the current window; its reply may never come back. */
  async invokeAndLeave(cmd, args) {
    const src = 'window.__HOST__.invoke(arguments[0], arguments[1]).catch(() => {}); return true;';
    await withTimeout(this.driver.executeScript(src, cmd, args), 5000, 'page script');
  }

  async waitForPage(fn, opts = {}, ...args) {
    return waitFor(() => this.run(fn, ...args), opts);
  }

  /** Ends the program as its own quit does, then the driver. */
  async quit() {
    const ended = () => fs.existsSync(this.statusFile) && fs.readFileSync(this.statusFile, 'utf8').trim() !== '';
    if (!ended()) {
      try {
        const handles = await withTimeout(this.driver.getAllWindowHandles(), 3000);
        if (handles.length) {
          await withTimeout(this.driver.switchTo().window(handles[0]), 3000);
          await withTimeout(this.driver.executeScript("window.__HOST__ && window.__HOST__.invoke('force_close_app', {})"), 3000);
        }
        await waitFor(ended, { timeout: 10000, message: 'program exit' });
      } catch {
        // fall through: the driver ends the program when its session ends
      }
    }
    try {
      await withTimeout(this.driver.quit(), 5000);
    } catch {
      // the program may be gone already
    }
    await stopDriver(this.driverProc);
    // A program that outlives its driver would take the next launch on the
    // same bus as a second instance, and that launch would never start.
    await killProgram(this.statusFile);
  }
}

/** Ends the driver; one stuck on a program that no longer answers is killed outright. */
async function stopDriver(proc) {
  const exited = new Promise((r) => (proc.exitCode !== null ? r() : proc.once('exit', r)));
  proc.kill('SIGTERM');
  try {
    await withTimeout(exited, 5000);
  } catch {
    proc.kill('SIGKILL');
    await exited;
  }
}

/** The pid of the program launch.sh started (it writes it beside the status file); null before that. */
function programPid(statusFile) {
  try {
    return Number(fs.readFileSync(`${statusFile}.pid`, 'utf8').trim()) || null;
  } catch {
    return null;
  }
}

const alive = (pid) => {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
};

/**
 * Kills the program launch.sh started when it has not ended 10 s after its
 * driver: a program ending as it should stops its companion servers first,
 * and killed before that it would leave them running, holding their ports.
 */
async function killProgram(statusFile) {
  const pid = programPid(statusFile);
  if (!pid) return;
  const ended = await waitFor(() => !alive(pid), { timeout: 10000, interval: 100, message: 'the program to end' }).catch(() => false);
  if (ended) return;
  process.kill(pid, 'SIGKILL');
  await waitFor(() => !alive(pid), { timeout: 5000, message: 'the program killed' }).catch(() => {});
}

/** Presses a key with modifiers in the current window, as a user does. */
export async function press(s, mods, key) {
  if (s.keysLeftDown) {
    const held = s.keysLeftDown;
    s.keysLeftDown = null;
    let up = s.driver.actions();
    for (const m of held) up = up.keyDown(m).keyUp(m);
    await up.perform().catch(() => {});
  }
  let a = s.driver.actions();
  for (const m of mods) a = a.keyDown(m);
  a = a.sendKeys(key);
  for (const m of [...mods].reverse()) a = a.keyUp(m);
  await a.perform();
}

/**
 * Presses a key that closes the current window. The window can be gone before
 * the key-ups reach it; the engine then keeps those modifiers down, and the
 * next window would see them on its keys. The next press lets them go first.
 */
export async function pressClosing(s, mods, key) {
  await press(s, mods, key).catch(() => {});
  if (mods.length) s.keysLeftDown = [...mods];
}

export class PageError extends Error {}

// A page painted without WebKit's compositor answers the driver's screenshot
// only after its next paint, and an idle page (its caret at rest) may not
// paint for a long while: the screenshot took 30 to 60 s. Each screenshot is
// preceded by a change nobody sees (a transparent pixel's colour), a little
// after the screenshot has been asked for.
const NUDGE = `setTimeout(() => {
  let d = document.getElementById('__e2e-paint');
  if (!d) {
    d = document.createElement('div');
    d.id = '__e2e-paint';
    d.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;background:rgba(0,0,0,0)';
    document.documentElement.append(d);
  }
  d.style.background = d.style.background === 'rgba(0, 0, 0, 0)' ? 'rgba(1, 0, 0, 0)' : 'rgba(0, 0, 0, 0)';
}, 150);`;

function paintForScreenshots(driver) {
  const take = driver.takeScreenshot.bind(driver);
  driver.takeScreenshot = async () => {
    await driver.executeScript(NUDGE).catch(() => {});
    return take();
  };
}

/**
 * Starts the program through WebKitWebDriver.
 * options: args (program arguments), env (extra environment), home (reuse a HOME),
 * pageLoadStrategy (the driver's: 'none' for pages that may never finish loading).
 */
export async function launch(options = {}) {
  for (let attempt = 1; ; attempt++) {
    try {
      return await launchOnce(options);
    } catch (err) {
      if (!(err instanceof PortTaken) || attempt === 3) throw err;
    }
  }
}

// A port chosen free a moment before can be taken first by a test started at
// the same moment: the driver's own (it then ends at once) or the one it
// chooses for the program's inspector server. That launch is tried again.
class PortTaken extends Error {}
class InspectorPortTaken extends PortTaken {}
class DriverPortTaken extends PortTaken {}
const INSPECTOR_PORT_TAKEN = /Failed to start remote inspector server .*Address already in use/;

/** Rejects once the log, past `from`, says the inspector's port was taken; `stop()` ends the watch. */
function watchInspectorPort(logFile, from) {
  let stopped = false;
  const taken = (async () => {
    while (!stopped) {
      let text = '';
      try {
        text = fs.readFileSync(logFile, 'utf8').slice(from);
      } catch {
        // not written yet
      }
      if (INSPECTOR_PORT_TAKEN.test(text)) throw new InspectorPortTaken(`the inspector's port was taken${programLog(logFile)}`);
      await sleep(200);
    }
  })();
  return { taken, stop: () => (stopped = true) };
}

async function launchOnce({ args = [], env = {}, home = tempHome(), timeout = 20000, pageLoadStrategy } = {}) {
  const port = await freePort();
  const logFile = path.join(home, 'program.log');
  let logStart = 0;
  try {
    logStart = fs.readFileSync(logFile, 'utf8').length;
  } catch {
    // a new home
  }
  const statusFile = path.join(home, 'program.status');
  fs.rmSync(statusFile, { force: true });
  const driverProc = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], {
    env: programEnv(home, {
      CALVENOR_BIN: programPath,
      CALVENOR_TEST_LOG: logFile,
      CALVENOR_TEST_STATUS: statusFile,
      ...env,
    }),
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  const driverGone = new Promise((_, reject) =>
    driverProc.once('exit', () => reject(new DriverPortTaken(`WebKitWebDriver ended before its session began${programLog(logFile)}`))),
  );
  driverGone.catch(() => {});
  await Promise.race([waitForPort(port), driverGone]);
  const caps = {
    browserName: 'calvenor2',
    'webkitgtk:browserOptions': { binary: path.join(here, 'launch.sh'), args },
    ...(pageLoadStrategy ? { pageLoadStrategy } : {}),
  };
  let driver;
  const inspector = watchInspectorPort(logFile, logStart);
  try {
    const built = withTimeout(new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities(caps).build(), 60000, 'the WebDriver session');
    built.catch(() => {});
    driver = await Promise.race([built, inspector.taken, driverGone]);
  } catch (err) {
    await stopDriver(driverProc);
    await killProgram(statusFile);
    if (!(err instanceof PortTaken)) err.message += programLog(logFile);
    throw err;
  } finally {
    inspector.stop();
  }
  await driver.manage().setTimeouts({ script: timeout });
  paintForScreenshots(driver);
  const session = new Session({ driver, driverProc, home, logFile, statusFile });
  session.scriptTimeout = timeout;
  return session;
}

/**
 * Starts the program, hands it to `body`, and always ends it, also when
 * start-up or the body fails. options: those of launch(), plus `ready`
 * (awaited with the session before the body) and `quit` (how to end it;
 * the session's own quit by default).
 */
export async function withProgram(options, body) {
  const { ready, quit = (s) => s.quit(), ...launchOptions } = options ?? {};
  const s = await launch(launchOptions);
  try {
    if (ready) await ready(s);
    return await body(s);
  } catch (err) {
    // What the program and its pages printed is often the only trace of a
    // failure seen on another machine.
    if (err instanceof Error) err.message += programLog(s.logFile);
    throw err;
  } finally {
    await quit(s);
  }
}

function programLog(logFile) {
  let text = '';
  try {
    text = fs.readFileSync(logFile, 'utf8');
  } catch {
    // never written
  }
  // The engine's notes on preloaded modules are many and say nothing of a failure.
  text = text
    .split('\n')
    .filter((l) => !l.includes('was preloaded using link preload'))
    .join('\n');
  return text ? `\n--- program log (last 3000 characters) ---\n${text.slice(-3000)}` : '';
}
