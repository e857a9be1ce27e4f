// The terminal and the companion servers.
import { folderOf } from './paths.js';

export const launcherOps = {
  async openTerminalHere() {
    if (this.activeTabPath !== null && this.store) {
      await this.store.set('terminalTempCwd', folderOf(this.activeTabPath));
      await this.store.save();
    }
    await this.invokeCommand('open_terminal_window');
  },

  async openOpenCode() {
    try {
      await this.invokeCommand('open_opencode');
    } catch (e) {
      console.error('open_opencode failed:', e);
    }
  },

  async openSillyTavern() {
    this.setAiLoading(true, 'SillyTavern Activating...');
    try {
      const path = this.store ? await this.store.get('sillyTavernPath') : undefined;
      await this.invokeCommand('open_silly_tavern', { stPathSetting: typeof path === 'string' && path ? path : null });
    } catch (e) {
      alert(`SillyTavernの起動に失敗しました: ${e}`);
    } finally {
      this.setAiLoading(false);
    }
  },
};
