// Shared set-up of the main editor's end-to-end tests: a copy of the
// fixtures, a folder of scripted dialog answers, and page probes.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { withProgram, repoRoot, tempHome, appDir, waitFor } from './harness.mjs';

export const fixtureDir = path.join(repoRoot, 'tests', 'fixtures', 'main');

export function workspace() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'calvenor-main-'));
  for (const f of fs.readdirSync(fixtureDir)) fs.copyFileSync(path.join(fixtureDir, f), path.join(dir, f));
  const answers = path.join(dir, '.answers');
  fs.mkdirSync(answers);
  let seq = 0;
  return {
    dir,
    file: (name) => path.join(dir, name),
    answers,
    /** Queues dialog answers (oldest first). */
    answer: (...values) => {
      for (const v of values) fs.writeFileSync(path.join(answers, String(seq++).padStart(4, '0') + '.json'), JSON.stringify(v));
    },
    pending: () => fs.readdirSync(answers).length,
  };
}

export function writeSettings(home, record) {
  fs.mkdirSync(appDir(home), { recursive: true });
  fs.writeFileSync(path.join(appDir(home), '.settings.dat'), JSON.stringify(record, null, 2));
}

export function readSettings(home) {
  return JSON.parse(fs.readFileSync(path.join(appDir(home), '.settings.dat'), 'utf8'));
}

/** Runs `body` with the editor started and ready; the program always ends afterwards. */
export const withEditor = (ws, { args = [], home = tempHome(), env = {} } = {}, body) =>
  withProgram({ args, home, env: { ...env, CALVENOR_TEST_DIALOGS: ws.answers }, ready: editorReady }, body);

export async function editorReady(s) {
  await s.window('main');
  await s.waitForPage(() => !!(window.__editorApp && window.__editorApp.started), { message: 'editor start-up', timeout: 20000 });
}

/** The tabs as the page holds them. */
export const tabs = (s) =>
  s.run(() => {
    const a = window.__editorApp;
    return {
      paths: a.openTabs.map((t) => t.path),
      active: a.activeTabPath,
      dirty: a.openTabs.map((t) => t.isDirty),
      shown: [...document.querySelectorAll('#file-list-container .file-entry-title')].map((e) => e.textContent),
    };
  });

/** Records the arguments of every page request named `cmd` into window[slot].
 * The page API object is frozen, so this listens to the request event it sends. */
export const spyRequests = (s, cmd, slot) =>
  s.run(
    (name, key) => {
      window[key] = [];
      // The page API tells of every call under automation.
      document.addEventListener('__fw_call', (e) => {
        if (e.detail.cmd === name) window[key].push(JSON.parse(JSON.stringify(e.detail.args ?? {})));
      });
    },
    cmd,
    slot,
  );

export const editorText = (s) => s.run(() => window.__editorApp.editorView.state.doc.toString());

/** The main window's X window ids while it is shown, for the X server's own input. */
export const visibleMainWindows = () => {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^calvenor-ver02$'], { encoding: 'utf8' })
      .trim()
      .split('\n')
      .filter(Boolean);
  } catch {
    return [];
  }
};

export { waitFor, tempHome, appDir };
