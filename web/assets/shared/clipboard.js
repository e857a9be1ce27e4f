// Plain text on the system clipboard.
import { invoke } from './host.js';

export const readText = () => invoke('plugin:clipboard|read_text', {});
export const writeText = (text) => invoke('plugin:clipboard|write_text', { text: String(text) });
