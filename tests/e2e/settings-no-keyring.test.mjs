// e2e: no Secret Service
// Without a Secret Service a clear-text API key found in .settings.dat stays
// there: Apply in the settings window must not drop it, and the window says
// where it is kept.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { appDir, tempHome, waitFor } from './harness.mjs';
import { quitFully } from './session_bus.mjs';
import { click, openSettings, screenshot, start } from './settings-helpers.mjs';

const readSettings = (home) => JSON.parse(fs.readFileSync(path.join(appDir(home), '.settings.dat'), 'utf8'));

test('Apply without a Secret Service keeps the clear-text key in the file, across a restart', async () => {
  const home = tempHome();
  fs.mkdirSync(appDir(home), { recursive: true });
  fs.writeFileSync(path.join(appDir(home), '.settings.dat'), JSON.stringify({ groqApiKey: 'gsk-clear-42', groqModel: 'm' }));

  let s = await start(home);
  try {
    await openSettings(s);
    const note = await waitFor(() => s.run(() => document.getElementById('api-keys-kept-note')?.textContent), {
      message: 'the note on the kept key',
    });
    assert.match(note, /Groq API Key/);
    assert.match(note, /Secret Service/);
    assert.doesNotMatch(note, /Gemini/);
    assert.equal(await s.run(() => document.getElementById('groq-api-key').value), 'gsk-clear-42');
    await click(s, 'tab-ai');
    await screenshot(s, 'settings-no-keyring');
    await click(s, 'save-settings-btn');
    await waitFor(() => readSettings(home).groqModel !== undefined && readSettings(home).editorAlign !== undefined, {
      message: 'the settings written by Apply',
    });
    assert.equal(readSettings(home).groqApiKey, 'gsk-clear-42');
  } finally {
    await quitFully(s);
  }
  assert.equal(readSettings(home).groqApiKey, 'gsk-clear-42');

  s = await start(home);
  try {
    await openSettings(s);
    assert.equal(await s.run(() => document.getElementById('groq-api-key').value), 'gsk-clear-42');
  } finally {
    await quitFully(s);
  }
});
