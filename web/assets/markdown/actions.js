// The title bar's buttons and the link clicks of the content.
import { emit, invoke } from '../shared/host.js';
import { writeText } from '../shared/clipboard.js';
import * as dialog from '../shared/dialog.js';
import { writeTextFile } from '../shared/fs.js';
import { showPinned } from '../shared/pin.js';
import { hasFile, linkTarget } from './doc-path.js';
import { togglePinFlag } from './state.js';

export const requestUpdate = () => emit('markdown-request-update').catch(() => {});
export const closeWindow = () => invoke('open_markdown_preview').catch(() => {});
export const toggleDevtools = () => invoke('toggle_devtools').catch(() => {});
export const askThemeSwitch = () => emit('subwindow-toggle-theme').catch(() => {});

// What is copied and saved is the markup as shown, converted picture sources included.
export async function copyHtml(page) {
  try {
    await writeText(page.el.content.innerHTML);
  } catch {
    return;
  }
  alert('HTML Source Copied!');
}

export async function saveHtml(page) {
  try {
    const path = await dialog.save({ title: 'Save as HTML', filters: [{ name: 'HTML', extensions: ['html'] }], defaultPath: 'export.html' });
    if (!path) return;
    await writeTextFile(path, page.el.content.innerHTML);
    alert('HTML Saved!');
  } catch (e) {
    console.error('Save failed:', e);
    alert(`Save Failed: ${e}`);
  }
}

export function openInBrowser(page) {
  if (!hasFile(page.state.filePath)) {
    alert('ファイルを保存してから実行してください。');
    return;
  }
  invoke('open_in_browser', { path: page.state.filePath }).catch(() => {});
}

export const togglePin = (page) => showPinned(page.el.pin, togglePinFlag(page.state));

/** A click inside a link never navigates this window: a web address goes to
 * the system's browser, a file to the main editor. */
export function onLinkClick(page, e) {
  const link = e.target instanceof Element ? e.target.closest('a, area') : null;
  const href = link?.getAttribute('href');
  if (!href) return;
  e.preventDefault();
  const target = linkTarget(href, page.state.filePath);
  if (target.kind === 'web') invoke('open_in_browser', { path: target.url }).catch(() => {});
  else if (target.kind === 'file') emit('request-open-file', target.path).catch(() => {});
}
