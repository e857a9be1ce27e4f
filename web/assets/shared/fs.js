// File access from pages: only paths picked in a dialog or dropped onto a
// window in this run; any other path fails with "forbidden path: <path>".
import { invoke } from './host.js';

const call = (op, args) => invoke(`plugin:fs|${op}`, args);

// Bytes cross the bridge as they are.
const bytesOf = (data) => (typeof data === 'string' || data instanceof Uint8Array ? data : new Uint8Array(data.buffer ?? data, data.byteOffset ?? 0, data.byteLength));

export const readTextFile = (path, options = {}) => call('read_text_file', { path, options });
export const readFile = (path, options = {}) => call('read_file', { path, options }).then((a) => new Uint8Array(a));
export const writeTextFile = (path, data, options = {}) => call('write_text_file', { path, data, options });
/** data: Uint8Array, ArrayBuffer or text. */
export const writeFile = (path, data, options = {}) => call('write_file', { path, data: bytesOf(data), options });
export const exists = (path, options = {}) => call('exists', { path, options });
/** Resolves to [{name, isDirectory, isFile, isSymlink}]. */
export const readDir = (path, options = {}) => call('read_dir', { path, options });
