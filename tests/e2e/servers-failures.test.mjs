// What a launch that cannot succeed tells the user, in bounded time, and
// that it leaves no process behind.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { withProgram, press, tempHome, waitFor } from './harness.mjs';
import { editorReady, writeSettings } from './main-helpers.mjs';
import { findOrigin, inFolder, invokeFromMain, opencodeOf, quitFromMain, tavernFolder, waitNone } from './servers-helpers.mjs';

const pathMessage = 'SillyTavernのパスが設定されていないか、フォルダが見つかりません。設定画面でパスを指定してください。';

test('a missing program, a server that ends at once and an unusable folder fail at once', { timeout: 110000 }, async () => {
  const home = tempHome();
  const folder = tavernFolder();
  const file = path.join(folder, 'server.js');
  // No opencode on this PATH; the stand-in server ends at once.
  const env = { PATH: '/usr/bin:/bin', FIXTURE_MODE: 'exit' };
  await withProgram({ home, env, ready: editorReady, quit: quitFromMain }, async (s) => {
    const cases = [
      ['open_opencode', {}, '起動失敗: opencode: command not found (exit status 127)'],
      ['open_silly_tavern', { stPathSetting: folder }, '起動失敗: `node server.js` ended before it served (exit status 3)'],
      ['open_silly_tavern', { stPathSetting: null }, pathMessage],
      ['open_silly_tavern', {}, pathMessage],
      ['open_silly_tavern', { stPathSetting: '' }, pathMessage],
      ['open_silly_tavern', { stPathSetting: path.join(folder, 'missing') }, pathMessage],
      ['open_silly_tavern', { stPathSetting: file }, '起動失敗: Not a directory (os error 20)'],
    ];
    for (const [cmd, args, error] of cases) {
      const t0 = Date.now();
      assert.deepEqual(await invokeFromMain(s, cmd, args), { ok: false, error }, `${cmd} ${JSON.stringify(args)}`);
      assert.ok(Date.now() - t0 < 10000, `${cmd} ${JSON.stringify(args)} took ${Date.now() - t0} ms`);
    }
    assert.equal(await findOrigin(s, 'http://127.0.0.1:'), null, 'no server window opened');
    assert.deepEqual(inFolder(folder), []);
    assert.deepEqual(opencodeOf(home), []);
  });
});

test('a server that never listens times out through the page, and is stopped by the next launch and the exit', { timeout: 150000 }, async () => {
  const home = tempHome();
  const folder = tavernFolder();
  writeSettings(home, { sillyTavernPath: folder });
  await withProgram({ home, env: { FIXTURE_MODE: 'silent' }, ready: editorReady, quit: quitFromMain }, async (s) => {
    await s.window('main');
    const t0 = Date.now();
    await press(s, [Key.CONTROL, Key.SHIFT], 'j');
    // The busy overlay stands while the launcher waits.
    await s.waitForPage(() => !!document.getElementById('ai-loading-overlay'), { message: 'the overlay' });
    const alert = await waitFor(
      async () => {
        try {
          return await s.driver.switchTo().alert();
        } catch {
          return null;
        }
      },
      { timeout: 60000, interval: 250, message: 'the alert' },
    );
    const took = Date.now() - t0;
    assert.equal(await alert.getText(), 'SillyTavernの起動に失敗しました: SillyTavernサーバーの起動待ち時間を超えました。');
    assert.ok(took >= 19000 && took < 60000, `the wait took ${took} ms`);
    await alert.accept();
    assert.equal(await s.run(() => document.getElementById('ai-loading-overlay')), null);

    // Left running; the next launch stops it before its own start.
    const first = inFolder(folder).map((p) => p.pid);
    assert.ok(first.length >= 3, 'the silent server and its helpers are left running');
    const second = s.invoke('open_silly_tavern', { stPathSetting: folder });
    await waitFor(() => inFolder(folder).some((p) => !first.includes(p.pid)), { message: 'the second server' });
    await waitNone(() => inFolder(folder).filter((p) => first.includes(p.pid)), 'the first server');
    second.catch(() => {});
  });
  await waitNone(() => inFolder(folder), 'the server after the program ended', 5000);
});
