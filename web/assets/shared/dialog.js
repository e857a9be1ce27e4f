// File choosers and message boxes (native dialogs). A picked path may then be
// read or written through fs.js during this run.
import { invoke } from './host.js';

/** options: title, filters [{name, extensions}], directory, multiple, recursive, defaultPath.
 * Resolves to a path, a list of paths (multiple), or null when cancelled. */
export const open = (options = {}) => invoke('plugin:dialog|open', { options });

/** options: title, filters, defaultPath. Resolves to the path or null. */
export const save = (options = {}) => invoke('plugin:dialog|save', { options });

const box = (op) => (text, options = {}) =>
  invoke(`plugin:dialog|${op}`, { ...(typeof options === 'string' ? { title: options } : options), message: String(text) });

/** options: title, kind ("info" | "warning" | "error"), okLabel. */
export const message = box('message');

/** Resolves true for the first button. options: title, kind, okLabel, cancelLabel. */
export const ask = box('ask');

export const confirm = box('confirm');
