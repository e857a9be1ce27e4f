// The terminal and the companion servers.
import { invoke } from '../shared/host.js';
import { folderOf } from './paths.js';
import { setAiLoading } from './ai-actions.js';

export async function openTerminalHere(app) {
  if (app.state.activeTabPath !== null && app.store) {
    await app.store.set('terminalTempCwd', folderOf(app.state.activeTabPath));
    await app.store.save();
  }
  await invoke('open_terminal_window');
}

export async function openOpenCode(app) {
  try {
    await invoke('open_opencode');
  } catch (e) {
    console.error('open_opencode failed:', e);
  }
}

export async function openSillyTavern(app) {
  app.state.aiThinkingMode = 'SillyTavern Activating...';
  setAiLoading(app, true);
  try {
    const path = app.store ? await app.store.get('sillyTavernPath') : undefined;
    await invoke('open_silly_tavern', { stPathSetting: typeof path === 'string' && path ? path : null });
  } catch (e) {
    alert(`SillyTavernの起動に失敗しました: ${e}`);
  } finally {
    setAiLoading(app, false);
  }
}
