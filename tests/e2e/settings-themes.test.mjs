// Colour themes and the API keys of the settings window.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { appDir, tempHome, waitFor, withProgram } from './harness.mjs';
import { answerDialog, click, consoleSeen, fill, mainReady, openSettings, spyConsole, withSettingsProgram } from './settings-helpers.mjs';
import { ensureKeyring, quitFully } from './session_bus.mjs';

before(() => ensureKeyring());

const storeGet = async (s, key) => {
  const rid = (await s.invoke('plugin:store|load', { path: '.settings.dat' })).value;
  const r = await s.invoke('plugin:store|get', { rid, key });
  return r.value[1] ? r.value[0] : undefined;
};

test('a theme is saved, applied again and deleted', async () => {
  await withSettingsProgram(async (s) => {
    await openSettings(s);
    await s.run(() => { window.__changes = []; window.__HOST__.listen('settings-changed', (e) => window.__changes.push(e.payload)); });
    assert.equal(await s.run(() => document.querySelector('#user-theme-group option').textContent), '(No user themes)');
    await fill(s, { 'unified-theme-select': 'sys:cyber' });
    await s.waitForPage(() => window.__changes.length === 1);
    assert.equal(await s.run(() => document.getElementById('glow-radius-val').textContent), '2px');
    assert.equal(Object.keys((await s.run(() => window.__changes))[0]).length, 11);
    await s.window('main');
    await waitFor(() => s.run(() => document.body.classList.contains('custom-glow')), { message: 'glow in main' });
    await s.window('settings');

    // Save under a name typed into the prompt (Enter), then a message box.
    answerDialog(s.answers, null);
    await click(s, 'btn-save-user-theme');
    await s.run(() => { const i = document.querySelector('.theme-prompt-box input'); i.value = '  夜の森 '; i.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })); });
    await s.waitForPage(() => document.getElementById('unified-theme-select').value === 'user:夜の森');
    const themes = JSON.parse(await waitFor(() => { try { return fs.readFileSync(path.join(appDir(s.home), '.themes.dat'), 'utf8'); } catch { return null; } }));
    assert.equal(themes['夜の森'].textColor, '#00ff41');
    assert.equal(themes['夜の森'].bgImage, 'nothing');

    await fill(s, { 'unified-theme-select': 'sys:default' });
    await fill(s, { 'unified-theme-select': 'user:夜の森' });
    await s.waitForPage(() => window.__changes.length === 3);
    assert.equal((await s.run(() => window.__changes))[2].customTextColor, '#00ff41');

    // Delete, confirmed: back to Default, announced.
    answerDialog(s.answers, true);
    await click(s, 'btn-delete-user-theme');
    await s.waitForPage(() => window.__changes.length === 4);
    assert.equal(await s.run(() => document.getElementById('unified-theme-select').value), 'sys:default');
    assert.equal(await s.run(() => document.querySelector('#user-theme-group option').textContent), '(No user themes)');

    // Reset: the Default colours, then the background key alone, deleted.
    await click(s, 'btn-reset-custom');
    await s.waitForPage(() => window.__changes.length === 6);
    assert.deepEqual((await s.run(() => window.__changes))[5], { userBackgroundImagePath: null });
    assert.equal(await storeGet(s, 'userBackgroundImagePath'), undefined);
  });
});

test('an API key entered in the settings is read by the other pages, kept after a restart and never shown', async () => {
  const key = 'AIzaTESTSECRET-9f8e7d';
  const home = tempHome();
  let logs;
  let mainLogs;
  await withSettingsProgram(async (s) => {
    await spyConsole(s);
    await openSettings(s);
    await spyConsole(s);
    await fill(s, { 'gemini-api-key': `  ${key}  ` });
    await click(s, 'save-settings-btn');
    await s.window('main');
    assert.equal(await waitFor(() => storeGet(s, 'geminiApiKey')), key);

    // An empty field keeps the stored key.
    await openSettings(s);
    await fill(s, { 'gemini-api-key': '' });
    await click(s, 'save-settings-btn');
    logs = await consoleSeen(s);
    await s.window('main');
    assert.equal(await storeGet(s, 'geminiApiKey'), key);
    mainLogs = await consoleSeen(s);
  }, home);
  await withProgram({ home, quit: quitFully }, async (s) => {
    await mainReady(s);
    assert.equal(await storeGet(s, 'geminiApiKey'), key);
    await openSettings(s);
    assert.equal(await s.run(() => document.getElementById('gemini-api-key').value), key);
    assert.equal(await s.run((k) => document.body.innerHTML.includes(k), key), false, 'only in the field value');
    const file = fs.readFileSync(path.join(appDir(home), '.settings.dat'), 'utf8');
    assert.ok(!file.includes(key), 'not in the store file');
    assert.ok(!s.stdout().includes(key), 'not on standard output');
    assert.ok(!logs.includes(key) && !mainLogs.includes(key), 'not in a console log');
  });
});
