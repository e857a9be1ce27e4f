// The SillyTavern launcher with the stand-in server: the wait, the window on
// the server's page (no page API, dark, kept to its origin), the input-method
// guard, and the stop of the whole server with its window and at exit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { withProgram, press, tempHome, waitFor } from './harness.mjs';
import { editorReady, writeSettings } from './main-helpers.mjs';
import { inFolder, findOrigin, quitFromMain, serverWindow, tavernFolder, waitNone } from './servers-helpers.mjs';

const origin = 'http://127.0.0.1:8000';
const here = path.dirname(new URL(import.meta.url).pathname);

/** The server window's X window, found by its title. */
const xWindow = () =>
  waitFor(() => {
    try {
      return execFileSync('xdotool', ['search', '--name', '^SillyTavern$'], { encoding: 'utf8' }).trim().split('\n')[0];
    } catch {
      return null;
    }
  }, { message: 'the SillyTavern X window' });
const C = Key.CONTROL;
const S = Key.SHIFT;

async function openTavern(s) {
  await s.window('main');
  await press(s, [C, S], 'j');
  await serverWindow(s, origin);
  await s.waitForPage(() => document.readyState === 'complete' && !!document.getElementById('chat'), { message: 'the stand-in page' });
}

// Each case: the events an input method sends around the Enter, on the text
// field; whether the page's own handlers saw that Enter.
const imeCases = [
  { name: 'Enter confirming a conversion', steps: ['start', 'enter', 'end'], reaches: false },
  { name: 'Enter just after the conversion ended', steps: ['start', 'end', 'enter'], reaches: false },
  { name: 'Enter 120 ms after the conversion ended', steps: ['start', 'end', 'wait120', 'enter'], reaches: true },
  { name: 'Enter without a conversion', steps: ['enter'], reaches: true },
  { name: 'Enter in a conversion begun right after another', steps: ['start', 'end', 'start', 'wait120', 'enter', 'end'], reaches: false },
];

test('the stand-in server is awaited, shown behind the guard, and stopped with its window', { timeout: 110000 }, async () => {
  const folder = tavernFolder();
  const home = tempHome();
  writeSettings(home, { sillyTavernPath: folder });
  await withProgram({ home, ready: editorReady, quit: quitFromMain }, async (s) => {
    await openTavern(s);
    assert.equal(await s.driver.getTitle(), 'Stand-in Tavern');
    assert.ok(inFolder(folder).length >= 3, 'the server and its two helpers run');

    // The page can call nothing of the program.
    const probe = await s.run(async () => {
      const r = { host: typeof window.__HOST__, handler: !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.fw) };
      try {
        window.webkit.messageHandlers.fw.postMessage('app://localhost\0open_opencode\0{}');
        r.forged = 'sent';
      } catch {
        r.forged = 'refused';
      }
      const get = (u, init) => fetch(u, init).then((x) => `status ${x.status}`, () => 'failed');
      r.page = await get('app://localhost/index.html');
      r.call = await get('app://localhost/__fw/call', { method: 'POST', body: 'x' });
      r.asset = await get('asset://localhost/' + encodeURIComponent('/etc/hostname'));
      r.scheme = getComputedStyle(document.documentElement).colorScheme;
      return r;
    });
    assert.deepEqual(probe, { host: 'undefined', handler: false, forged: 'refused', page: 'failed', call: 'failed', asset: 'failed', scheme: 'dark' });
    // The window manager is asked for the dark frame.
    const variant = execFileSync('xprop', ['-id', await xWindow(), '_GTK_THEME_VARIANT'], { encoding: 'utf8' });
    assert.match(variant, /"dark"/);
    // The forged message reached no command: no OpenCode window appeared.
    assert.equal(await findOrigin(s, 'http://127.0.0.1:4096'), null);
    await serverWindow(s, origin);

    // Keys typed as a user types them reach the page.
    await (await s.driver.findElement({ css: '#chat' })).sendKeys('a', Key.ENTER);
    assert.deepEqual(await s.run(() => window.__seen.splice(0)), ['window:a', 'a', 'window:Enter', 'Enter']);

    for (const c of imeCases) {
      const r = await s.run(async (steps) => {
        const field = document.getElementById('chat');
        field.focus();
        window.__seen.length = 0;
        let kept = true;
        for (const step of steps) {
          if (step === 'start' || step === 'end')
            field.dispatchEvent(new CompositionEvent(`composition${step}`, { bubbles: true, data: step === 'end' ? '日本語' : '' }));
          else if (step === 'wait120') await new Promise((r) => setTimeout(r, 120));
          else kept = field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', code: 'Enter', bubbles: true, cancelable: true }));
        }
        return { seen: window.__seen.slice(), kept };
      }, c.steps);
      assert.deepEqual(r.seen, c.reaches ? ['window:Enter', 'Enter'] : [], c.name);
      assert.equal(r.kept, true, `${c.name}: the default action is left alone`);
    }

    // Navigation stays on the server's origin.
    await s.run(() => { location.href = 'http://127.0.0.1:8001/elsewhere'; });
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(await s.driver.getCurrentUrl(), `${origin}/`);
    await (await s.driver.findElement({ css: '#inside' })).click();
    await waitFor(async () => (await s.driver.getCurrentUrl()) === `${origin}/second`, { message: 'the same-origin link' });
    // The guard is there again on the new page.
    await s.driver.navigate().back();
    await s.waitForPage(() => !!document.getElementById('chat'), { message: 'back on the first page' });

    // The launcher's second call closes the window; the server goes with it.
    await s.window('main');
    await press(s, [C, S], 'j');
    await waitFor(async () => (await findOrigin(s, origin)) === null, { message: 'the window to close' });
    await waitNone(() => inFolder(folder), 'the stand-in server and its helpers');
    await s.window('main');
    assert.equal(await s.run(() => document.getElementById('ai-loading-overlay')), null, 'the overlay is gone');
  });
});

test("the window's own close stops the server, and the program's exit stops a running one", { timeout: 110000 }, async () => {
  const folder = tavernFolder();
  const home = tempHome();
  writeSettings(home, { sillyTavernPath: folder });
  let exitTook = 0;
  await withProgram(
    {
      home,
      ready: editorReady,
      quit: async (s) => {
        const t0 = Date.now();
        await quitFromMain(s);
        exitTook = Date.now() - t0;
      },
    },
    async (s) => {
      await openTavern(s);
      // As the window manager's close button asks.
      execFileSync('python3', [path.join(here, 'wm_delete.py'), await xWindow()]);
      await waitNone(() => inFolder(folder), 'the server after its window closed');

      await openTavern(s);
      assert.ok(inFolder(folder).length >= 3);
    },
  );
  await waitNone(() => inFolder(folder), 'the server after the program ended', 5000);
  assert.ok(exitTook < 10000, `the exit took ${exitTook} ms`);
});

// A server still starting can hang up on its first requests, or leave the
// first one unanswered for good; the page comes once the server answers.
for (const mode of ['drop', 'stall'])
  test(`a server whose first requests fail (${mode}) is shown once it answers, not an error page`, { timeout: 110000 }, async () => {
    const folder = tavernFolder();
    const home = tempHome();
    writeSettings(home, { sillyTavernPath: folder });
    await withProgram({ home, env: { FIXTURE_MODE: mode }, ready: editorReady, quit: quitFromMain }, async (s) => {
      await openTavern(s);
      assert.equal(await s.driver.getTitle(), 'Stand-in Tavern');
    });
  });
