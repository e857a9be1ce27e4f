// The terminal window on a real bash: typing, Japanese text, the size
// following the window, exit, a fresh shell in the document's folder, input
// methods, a replaced session, and a flood.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { Key } from 'selenium-webdriver';
import { workspace, withEditor, writeSettings, readSettings, spyRequests, tempHome, waitFor } from './main-helpers.mjs';
import { emulatorSize, screenText, terminalWindow, typeLine, waitForScreen } from './terminal-helpers.mjs';

const C = Key.CONTROL;

async function pressInMain(s, mods, key) {
  await s.window('main');
  await (await s.driver.findElement({ css: '.cm-content' })).click();
  let a = s.driver.actions();
  for (const m of mods) a = a.keyDown(m);
  a = a.sendKeys(key);
  for (const m of [...mods].reverse()) a = a.keyUp(m);
  await a.perform();
}

// Ctrl+Shift+@ depends on the keyboard layout; the driver types US keys, so
// the key comes from the page, through the page's own handler.
async function openTerminalHere(s) {
  await s.window('main');
  await s.run(() => {
    const e = new KeyboardEvent('keydown', { key: '@', ctrlKey: true, shiftKey: true, bubbles: true, cancelable: true });
    (document.activeElement ?? document.body).dispatchEvent(e);
  });
}

const terminalOpen = (s) => s.hasWindow('terminal');

test('the terminal runs bash in the document folder, follows the window and closes on exit', { timeout: 240000 }, async (t) => {
  const ws = workspace();
  const home = tempHome();
  const defaultFolder = fs.mkdtempSync(path.join(home, 'default-'));
  writeSettings(home, { shellPath: '/bin/bash', terminalDefaultCwd: defaultFolder, codeFontSize: 12 });
  await withEditor(ws, { args: [ws.file('one.md')], home }, async (s) => {
    await t.test('Ctrl+` opens it in the default folder; Japanese and the column count show', async () => {
      await pressInMain(s, [C], '`');
      await terminalWindow(s);
      assert.equal(await s.run(() => window.__terminalPage.term.options.fontSize), 16);
      // 80 columns until the fit that follows the fonts.
      const cols = await waitFor(async () => {
        const c = (await emulatorSize(s)).cols;
        return c !== 80 && c;
      }, { message: 'the first fit' });
      await typeLine(s, 'echo こんにちは; tput cols; pwd');
      const text = await waitForScreen(s, `\n${cols}\n${defaultFolder}`);
      assert.match(text, /^こんにちは$/m);
    });

    await t.test('a larger window gives more columns to the shell', async () => {
      const before = (await emulatorSize(s)).cols;
      const rect = await s.driver.manage().window().getRect();
      await s.driver.manage().window().setRect({ width: rect.width + 240, height: rect.height + 120 });
      const after = await waitFor(async () => {
        const { cols } = await emulatorSize(s);
        return cols > before && cols;
      }, { message: 'the fit after the resize' });
      await typeLine(s, 'clear; tput cols lines');
      const { rows } = await emulatorSize(s);
      await waitForScreen(s, (text) => new RegExp(`^${after}\n${rows}$`, 'm').test(text));
    });

    await t.test('exit closes the window', async () => {
      // The key's answer may come after its window is gone.
      await typeLine(s, 'exit').catch((e) => {
        if (e.name !== 'NoSuchWindowError') throw e;
      });
      await waitFor(async () => !(await terminalOpen(s)), { message: 'the terminal window to close' });
      assert.match(s.stdout(), /Shell process exited!/);
    });

    await t.test('opening it here starts a fresh shell in the active document folder', async () => {
      await openTerminalHere(s);
      await terminalWindow(s);
      await typeLine(s, 'echo "shell=$$"; pwd');
      await waitForScreen(s, `\n${ws.dir}\n`);
      assert.equal(readSettings(home).terminalTempCwd, null, 'the one-shot folder is used up');
    });

    await t.test('an input method sends only the committed text', async () => {
      await spyRequests(s, 'write_pty', '__writes');
      await typeLine(s, 'echo ', false);
      await s.run(() => {
        const area = document.querySelector('.xterm-helper-textarea');
        area.focus();
        const compose = (type, data) => area.dispatchEvent(new CompositionEvent(type, { data, bubbles: true }));
        const key229 = () => area.dispatchEvent(new KeyboardEvent('keydown', { key: 'Process', keyCode: 229, bubbles: true, cancelable: true }));
        const before = area.value;
        key229();
        compose('compositionstart', '');
        for (const preedit of ['か', 'かん', 'かんじ', '漢字']) {
          key229();
          compose('compositionupdate', preedit);
          area.value = before + preedit;
          area.dispatchEvent(new InputEvent('input', { data: preedit, inputType: 'insertCompositionText', isComposing: true, bubbles: true }));
        }
        compose('compositionend', '漢字');
      });
      await waitFor(() => s.run(() => window.__writes.some((w) => w.data.includes('漢字'))), { message: 'the committed text' });
      await typeLine(s, '', true);
      await waitForScreen(s, /^漢字$/m.test.bind(/^漢字$/m));
      const sent = (await s.run(() => window.__writes.map((w) => w.data))).join('');
      assert.equal(sent.replace(/\r$/, ''), 'echo 漢字');
    });

    await t.test('a session replaced by a new window does not close it when it ends', async () => {
      // The close button leaves the shell running; the next window replaces it.
      assert.equal(await terminalOpen(s), true, s.stdout());
      await s.window('terminal');
      // The click's answer may come after its window is gone.
      await (await s.driver.findElement({ id: 'btn-close' })).click().catch((e) => {
        if (e.name !== 'NoSuchWindowError') throw e;
      });
      await waitFor(async () => !(await terminalOpen(s)), { message: 'the close button' });
      const exitsBefore = (s.stdout().match(/Shell process exited!/g) ?? []).length;
      await pressInMain(s, [C], '`');
      await terminalWindow(s);
      await waitFor(() => (s.stdout().match(/Shell process exited!/g) ?? []).length > exitsBefore, {
        message: 'the replaced shell to end',
      });
      await typeLine(s, 'echo "still=$((40+2))"');
      await waitForScreen(s, 'still=42');
      assert.equal(await terminalOpen(s), true);
    });

    await t.test('a flood of output reaches the screen and the shell still answers', async () => {
      await s.window('terminal');
      await typeLine(s, 'head -c 5000000 /dev/urandom | base64; echo "flood=$((6*7))"');
      await waitForScreen(s, 'flood=42', { timeout: 60000 });
      await typeLine(s, 'echo "after=$((1+1))"');
      await waitForScreen(s, 'after=2');
      assert.doesNotMatch(await screenText(s), /\uFFFD/);
    });
  });
});
