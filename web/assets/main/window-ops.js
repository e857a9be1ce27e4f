// Fullscreen, minimise and the quit procedure of the main window.
import * as dialog from '../shared/dialog.js';
import { currentWindow } from '../shared/window.js';

export const unsavedQuestion = (n) => `未保存のファイルが ${n} 件あります。本当に終了しますか？`;

export const windowOps = {
  async toggleFullscreen() {
    this.isSimpleFullscreen = !this.isSimpleFullscreen;
    await this.invokeCommand('set_simple_fullscreen', { enable: this.isSimpleFullscreen }).catch((e) => console.error('set_simple_fullscreen failed:', e));
    const frame = document.getElementById('app-container');
    if (this.currentOs !== 'macos' && frame) frame.style.borderRadius = this.isSimpleFullscreen ? '0px' : '6px';
  },

  async setMinimize() {
    await currentWindow().minimize();
  },

  async handleCloseRequest() {
    // One question at a time: a second request while it is open does nothing.
    if (this.closing) return;
    this.closing = true;
    try {
      const n = this.openTabs.filter((t) => t.isDirty).length;
      if (n > 0) {
        const yes = await dialog.ask(unsavedQuestion(n), { title: 'アプリケーションを終了', kind: 'warning' });
        if (!yes) return;
      }
      const win = currentWindow();
      if (await win.isFullscreen().catch(() => false)) await win.setFullscreen(false).catch(() => {});
      if (this.wasLightModeBeforeCode) this.isDarkMode = false;
      if (!(await this.saveSettings())) return;
      await this.invokeCommand('force_close_app');
    } finally {
      this.closing = false;
    }
  },
};
