// Shared steps of the Markdown preview's end-to-end tests.
import fs from 'node:fs';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { Key } from 'selenium-webdriver';
import { repoRoot, sleep, waitFor } from './harness.mjs';

export { sleep, waitFor };

export const C = Key.CONTROL;
export const ctrl = (s, key) => s.driver.actions().keyDown(C).sendKeys(key).keyUp(C).perform();

/** A picture file to point documents at. */
export const picture = path.join(repoRoot, 'tests', 'fixtures', 'export_epub', 'cover.png');

/** Ctrl+M in the main window; resolves once the preview shows a document that passes `shown`. */
export async function openMarkdown(s, shown = () => true, ...args) {
  await s.window('main');
  await ctrl(s, 'm');
  await s.window('markdown');
  await s.waitForPage(shown, { message: 'the rendered document', timeout: 15000 }, ...args);
  await s.waitForPage(() => window.__HOST__.invoke('plugin:window|is_visible', {}), { message: 'the preview shown' });
  // A new window gets the text up to twice (its own request, the editor's
  // unasked update); the second, when it comes, comes within a few hundred ms.
  await sleep(700);
}

export const content = (s) => s.run(() => document.getElementById('markdown-content').innerHTML);

/** Accepts the page's alert box; resolves to its text. */
export async function acceptAlert(s) {
  const alert = await waitFor(async () => {
    try {
      return await s.driver.switchTo().alert();
    } catch {
      return null;
    }
  }, { timeout: 15000, message: 'the alert' });
  const text = await alert.getText();
  await alert.accept();
  return text;
}

/** Clicks the sidebar entry of a tab (by its path) in the main window. */
export async function clickTab(s, file) {
  await s.window('main');
  for (const e of await s.driver.findElements({ css: '#file-list-container .file-entry' }))
    if ((await e.getAttribute('data-path')) === file) return e.click();
  throw new Error(`no tab ${file}`);
}

export function writeFiles(dir, files) {
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(dir, name), text);
}

const xdotool = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();

/** Turns the real mouse wheel over the middle of the preview window (X events:
 * WebDriver's wheel carries no modifier keys), with Ctrl held when asked. */
export async function xWheel(s, { down = true, times = 1, withCtrl = false } = {}) {
  await s.invoke('plugin:window|set_focus', {});
  const id = xdotool('search', '--name', '^Markdown Preview$').split('\n').filter(Boolean)[0];
  const geo = Object.fromEntries(xdotool('getwindowgeometry', '--shell', id).split('\n').map((l) => l.split('=')));
  xdotool('mousemove', String(Number(geo.X) + Math.floor(Number(geo.WIDTH) / 2)), String(Number(geo.Y) + Math.floor(Number(geo.HEIGHT) / 2)));
  if (withCtrl) xdotool('keydown', 'ctrl');
  try {
    xdotool('click', '--repeat', String(times), '--delay', '30', down ? '5' : '4');
  } finally {
    if (withCtrl) xdotool('keyup', 'ctrl');
  }
  await sleep(200);
}
