// The start-up file, the second launch's hand-off and the main window's close.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { appDir, launch, programEnv, programPath, tempHome, waitFor } from './harness.mjs';
import { quitFully } from './session_bus.mjs';

const here = path.dirname(new URL(import.meta.url).pathname);

// Runs the program directly, as a second launch from a terminal would.
function secondLaunch(args, cwd) {
  return new Promise((resolve) => {
    const child = spawn(programPath, args, { cwd, env: programEnv(tempHome()), stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    child.stdout.on('data', (d) => (out += d));
    child.stderr.on('data', (d) => (out += d));
    const timer = setTimeout(() => child.kill('SIGKILL'), 15000);
    child.on('exit', (code) => {
      clearTimeout(timer);
      resolve({ code, out });
    });
  });
}

const mainWindowIds = () => {
  try {
    return execFileSync('xdotool', ['search', '--name', '^calvenor-ver02$'], { encoding: 'utf8' }).trim().split('\n');
  } catch {
    return [];
  }
};

test('the file named at start is handed out once, then null', async () => {
  const file = path.join(tempHome(), 'some story.md');
  const marker = `start file ${process.pid} ${Date.now()}`;
  fs.writeFileSync(file, marker);
  const s = await launch({ args: [file] });
  try {
    await s.window('main');
    // Either the main page's start-up has taken it (and shows the document)
    // or it is still there for this call: never both, never twice.
    const first = await s.invoke('get_initial_file', {});
    assert.ok(first.ok, first.error);
    if (first.value === null)
      await s.waitForPage((m) => document.body.innerText.includes(m), { message: 'the start file shown' }, marker);
    else assert.equal(first.value, file);
    assert.deepEqual(await s.invoke('get_initial_file', {}), { ok: true, value: null });
    assert.deepEqual(await s.invoke('get_mac_file_event', {}), { ok: true, value: null });
  } finally {
    await quitFully(s);
  }
});

test('a command line that does not fit gives no start file', async () => {
  for (const args of [['--no-such-option'], ['a.md', 'b.md'], []]) {
    const s = await launch({ args });
    try {
      await s.window('main');
      assert.deepEqual(await s.invoke('get_initial_file', {}), { ok: true, value: null }, JSON.stringify(args));
    } finally {
      await quitFully(s);
    }
  }
});

test('a second launch hands its file to the running one and ends with 0 without a window', async () => {
  const s = await launch();
  try {
    await s.window('main');
    await s.run(() => {
      window.__opened = [];
      return window.__HOST__.listen('open-file-from-os', (e) => window.__opened.push(e.payload));
    });
    const windowsBefore = mainWindowIds().length;
    const cwd = fs.mkdtempSync(path.join(tempHome(), 'work-'));

    fs.mkdirSync(path.join(cwd, 'chapters'));
    fs.writeFileSync(path.join(cwd, 'chapters/one.md'), 'one');
    const second = await secondLaunch(['chapters/one.md'], cwd);
    assert.equal(second.code, 0);
    assert.equal(second.out, '', 'the second launch printed something itself');
    const absolute = path.join(cwd, 'chapters/one.md');
    const opened = await s.waitForPage(() => window.__opened.length > 0 && window.__opened, { message: 'the event' });
    assert.deepEqual(opened, [absolute]);
    assert.ok(
      s.stdout().includes(`Second instance opened with argv: ["${programPath}", "chapters/one.md"]\n`),
      s.stdout(),
    );
    assert.deepEqual(await s.invoke('get_second_instance_file', {}), { ok: true, value: absolute });
    assert.equal(mainWindowIds().length, windowsBefore, 'the second launch opened a window');

    // Without a path: the line with one element, nothing handed over.
    const bare = await secondLaunch([], cwd);
    assert.equal(bare.code, 0);
    await waitFor(() => s.stdout().includes(`Second instance opened with argv: ["${programPath}"]\n`), {
      message: 'the line for a bare launch',
    });
    assert.deepEqual(await s.run(() => window.__opened), [absolute]);
    assert.deepEqual(await s.invoke('get_second_instance_file', {}), { ok: true, value: null });
  } finally {
    await quitFully(s);
  }
});

test('a window-manager close of the main window becomes the ask-before-close event; others close at once', async () => {
  const s = await launch();
  try {
    await s.window('main');
    await s.run(() => {
      window.__asked = 0;
      return window.__HOST__.listen('main-window-close-requested', () => (window.__asked += 1));
    });

    // Another window closes at once and nothing is asked.
    assert.ok((await s.invoke('open_shortcut', {})).ok);
    await s.window('shortcut');
    const [sc] = await waitFor(
      () => {
        try {
          return execFileSync('xdotool', ['search', '--name', '^Shortcuts$'], { encoding: 'utf8' }).trim().split('\n');
        } catch {
          return null;
        }
      },
      { message: 'the key-list X window' },
    );
    execFileSync('python3', [path.join(here, 'wm_delete.py'), sc]);
    await waitFor(async () => !(await s.hasWindow('shortcut')), { message: 'the key list closed' });
    await s.window('main');
    assert.equal(await s.run(() => window.__asked), 0);

    // The main window is not closed by it: its page is asked. A page that
    // answers with its close procedure ends the program with 0 instead.
    const [id] = await waitFor(() => mainWindowIds().length && mainWindowIds(), { message: 'the main X window' });
    execFileSync('python3', [path.join(here, 'wm_delete.py'), id]);
    const outcome = await waitFor(
      async () => {
        if (fs.existsSync(s.statusFile) && fs.readFileSync(s.statusFile, 'utf8').trim() !== '') return 'exited';
        try {
          return (await s.run(() => window.__asked)) === 1 ? 'asked' : null;
        } catch {
          return null;
        }
      },
      { message: 'the ask-before-close event' },
    );
    if (outcome === 'asked') {
      await new Promise((r) => setTimeout(r, 300));
      if (!fs.existsSync(s.statusFile) || fs.readFileSync(s.statusFile, 'utf8').trim() === '')
        assert.ok(await s.hasWindow('main'), 'the main window was closed without its page');
    }
    if (outcome === 'exited' || (fs.existsSync(s.statusFile) && fs.readFileSync(s.statusFile, 'utf8').trim() !== ''))
      assert.equal(await s.exitCode(), 0);
  } finally {
    await quitFully(s);
  }
});

test('force_close_app ends the program with 0 and the main window geometry is kept', async () => {
  const s = await launch();
  try {
    await s.window('main');
    assert.deepEqual(await s.invoke('set_simple_fullscreen', {}), {
      ok: false,
      error: 'invalid args `enable` for command `set_simple_fullscreen`: command set_simple_fullscreen missing required key enable',
    });
    assert.deepEqual(await s.invoke('open_in_browser', { path: '/nonexistent/calvenor/e2e' }), { ok: true, value: null });
    s.invoke('force_close_app', {}).catch(() => {});
    assert.equal(await s.exitCode(), 0);
    const state = JSON.parse(fs.readFileSync(path.join(appDir(s.home), '.window-state.json'), 'utf8'));
    assert.ok(state.main, JSON.stringify(state));
    assert.ok(state.main.width > 0 && state.main.height > 0, JSON.stringify(state.main));
  } finally {
    await quitFully(s);
  }
});
