// Window geometry (size and position), kept per window label.
import { invoke } from './host.js';

export const saveWindowState = () => invoke('plugin:window-state|save_window_state', {});
export const restoreStateCurrent = () => invoke('plugin:window-state|restore_state', {});
export const filename = () => invoke('plugin:window-state|filename', {});
