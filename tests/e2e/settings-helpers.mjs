// Shared steps of the settings-window tests: start with a dialog-answer
// folder, open the settings window, fill fields, press Apply.
import fs from 'node:fs';
import path from 'node:path';
import { launch, repoRoot, sleep, tempHome, withProgram } from './harness.mjs';
import { quitFully } from './session_bus.mjs';

export const artifacts = path.join(repoRoot, 'tests', 'artifacts');

let answerNo = 0;
/** Queues the answer of the next dialog (a path, null for cancel, or true/false for a question). */
export function answerDialog(dir, value) {
  fs.mkdirSync(dir, { recursive: true });
  answerNo += 1;
  fs.writeFileSync(path.join(dir, `${String(answerNo).padStart(6, '0')}.json`), JSON.stringify(value));
}

/** Runs `body` with the program started (dialog answers in `s.answers`) and the main page ready; always ends it. */
export function withSettingsProgram(body, home = tempHome()) {
  const answers = path.join(home, 'dialog-answers');
  fs.mkdirSync(answers, { recursive: true });
  const ready = (s) => {
    s.answers = answers;
    return mainReady(s);
  };
  return withProgram({ home, env: { CALVENOR_TEST_DIALOGS: answers }, ready, quit: quitFully }, body);
}

/** The program started as withSettingsProgram starts it, for tests that restart it themselves. */
export async function start(home = tempHome()) {
  const answers = path.join(home, 'dialog-answers');
  fs.mkdirSync(answers, { recursive: true });
  const s = await launch({ home, env: { CALVENOR_TEST_DIALOGS: answers } });
  s.answers = answers;
  await mainReady(s);
  return s;
}

export async function mainReady(s) {
  await s.window('main');
  await s.waitForPage(() => !!(window.__editorApp && window.__editorApp.started), { timeout: 15000, message: 'main page' });
}

export async function openSettings(s) {
  await s.window('main');
  if (!(await s.hasWindow('settings'))) {
    await s.window('main');
    const r = await s.invoke('open_settings_window', {});
    if (!r.ok) throw new Error(r.error);
  }
  await s.window('settings');
  await s.waitForPage(() => document.body.dataset.ready === 'true', { message: 'settings page' });
}

/** Sets form controls by id: strings go into values, booleans into check boxes. */
export function fill(s, values) {
  return s.run((values) => {
    for (const [id, v] of Object.entries(values)) {
      const el = document.getElementById(id);
      if (!el) throw new Error(`no #${id}`);
      if (typeof v === 'boolean') el.checked = v;
      else el.value = v;
      el.dispatchEvent(new Event('input', { bubbles: true }));
      el.dispatchEvent(new Event('change', { bubbles: true }));
    }
  }, values);
}

export const click = (s, id) => s.run((id) => document.getElementById(id).click(), id);

export async function screenshot(s, name) {
  fs.mkdirSync(artifacts, { recursive: true });
  await sleep(300);
  fs.writeFileSync(path.join(artifacts, `${name}.png`), await s.driver.takeScreenshot(), 'base64');
}

/** Computed styles of elements of the current page: {selector: [props]}. */
export function styles(s, wanted) {
  return s.run((wanted) => {
    const out = {};
    for (const [sel, props] of Object.entries(wanted)) {
      const el = sel === ':root' ? document.documentElement : document.querySelector(sel);
      if (!el) throw new Error(`no ${sel}`);
      const cs = getComputedStyle(el);
      out[sel] = Object.fromEntries(props.map((p) => [p, cs.getPropertyValue(p).trim()]));
    }
    return out;
  }, wanted);
}

/** Records this page's console output from now on. */
export const spyConsole = (s) =>
  s.run(() => {
    if (window.__consoleSeen) return;
    window.__consoleSeen = [];
    for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
      const orig = console[level].bind(console);
      console[level] = (...a) => {
        window.__consoleSeen.push(a.map((x) => { try { return typeof x === 'string' ? x : JSON.stringify(x) ?? String(x); } catch { return String(x); } }).join(' '));
        orig(...a);
      };
    }
  });
export const consoleSeen = (s) => s.run(() => (window.__consoleSeen ?? []).join('\n'));
