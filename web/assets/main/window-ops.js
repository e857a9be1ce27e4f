// Fullscreen, minimise and the quit procedure of the main window.
import { invoke } from '../shared/host.js';
import * as dialog from '../shared/dialog.js';
import { currentWindow } from '../shared/window.js';
import { dirtyCount, toggleFullscreenFlag } from './state.js';
import { saveSettings } from './settings-keys.js';

export const unsavedQuestion = (n) => `未保存のファイルが ${n} 件あります。本当に終了しますか？`;

export async function toggleFullscreen(app) {
  toggleFullscreenFlag(app.state);
  await invoke('set_simple_fullscreen', { enable: app.state.isSimpleFullscreen }).catch((e) => console.error('set_simple_fullscreen failed:', e));
  const frame = document.getElementById('app-container');
  if (app.state.currentOs !== 'macos' && frame) frame.style.borderRadius = app.state.isSimpleFullscreen ? '0px' : '6px';
}

export async function setMinimize(app) {
  await currentWindow().minimize();
}

export async function handleCloseRequest(app) {
  // One question at a time: a second request while it is open does nothing.
  if (app.state.closing) return;
  app.state.closing = true;
  try {
    const n = dirtyCount(app.state);
    if (n > 0) {
      const yes = await dialog.ask(unsavedQuestion(n), { title: 'アプリケーションを終了', kind: 'warning' });
      if (!yes) return;
    }
    const win = currentWindow();
    if (await win.isFullscreen().catch(() => false)) await win.setFullscreen(false).catch(() => {});
    if (app.state.wasLightModeBeforeCode) app.state.isDarkMode = false;
    if (!(await saveSettings(app))) return;
    await invoke('force_close_app');
  } finally {
    app.state.closing = false;
  }
}
