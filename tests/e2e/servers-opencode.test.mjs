// The OpenCode launcher with the real `opencode` from npm: started, awaited,
// shown in its window, and stopped with its whole tree by the second call
// and by the program's exit.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Key } from 'selenium-webdriver';
import { withProgram, press, tempHome, waitFor } from './harness.mjs';
import { editorReady } from './main-helpers.mjs';
import { findOrigin, invokeFromMain, opencodeOf, pathWithOpencode, quitFromMain, serverWindow, waitNone } from './servers-helpers.mjs';

const origin = 'http://127.0.0.1:4096';

test('OpenCode shows its page, the second call closes it and stops its tree, the exit stops a running one', { timeout: 240000 }, async () => {
  const home = tempHome();
  // The driver does not wait for page loads: on a busy machine the server
  // leaves its first request unanswered, and the window asks again 5 s later.
  await withProgram({ home, env: { PATH: pathWithOpencode() }, ready: editorReady, quit: quitFromMain, pageLoadStrategy: 'none' }, async (s) => {
    await s.window('main');
    await press(s, [Key.CONTROL, Key.SHIFT], 'k');
    await serverWindow(s, origin, 60000);
    // Its first page load waits on the server's own start-up work.
    await waitFor(async () => (await s.driver.getTitle()) === 'OpenCode', { timeout: 120000, interval: 500, message: "OpenCode's page" }).catch(async (err) => {
      const shown = await s.driver
        .executeScript('return [location.href, document.title, document.readyState, (document.body ? document.body.innerText : "").slice(0, 300)]')
        .catch((e) => `unreadable: ${e.message}`);
      err.message += `\nthe window shows: ${JSON.stringify(shown)}`;
      throw err;
    });
    assert.equal(await s.run(() => typeof window.__HOST__), 'undefined');
    const running = opencodeOf(home).map((p) => p.pid);
    assert.ok(running.length >= 1, 'opencode runs');

    await s.window('main');
    await press(s, [Key.CONTROL, Key.SHIFT], 'k');
    const [, pid] = await waitFor(() => /Stopping OpenCode server tree \(PID: (\d+)\)\.\.\.\n/.exec(s.stdout()), { message: 'the stop line' });
    assert.ok(running.includes(Number(pid)), `the stopped child ${pid} is the server (${running})`);
    await waitFor(async () => (await findOrigin(s, origin)) === null, { message: 'the window to close' });
    await waitNone(() => opencodeOf(home), 'OpenCode after the second call');
    assert.equal(s.stdout().match(/Stopping OpenCode/g).length, 1, 'the tree is stopped once');

    // Started again, it answers once its page is there; the exit stops it.
    assert.deepEqual(await invokeFromMain(s, 'open_opencode', {}, 60000), { ok: true, value: null });
    await serverWindow(s, origin);
    assert.ok(opencodeOf(home).length >= 1);
  });
  await waitNone(() => opencodeOf(home), 'OpenCode after the program ended', 5000);
});
