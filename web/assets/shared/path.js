// Paths and the well-known folders.
import { invoke } from './host.js';

const op = (name, args) => invoke(`plugin:path|${name}`, args);

/** A file installed with the program, e.g. "resources/img/default_bg.jpg". */
export const resolveResource = (path) => op('resolve_directory', { directory: 'Resource', path });
export const resourceDir = () => op('resolve_directory', { directory: 'Resource' });
export const appConfigDir = () => op('resolve_directory', { directory: 'AppConfig' });
export const join = (...paths) => op('join', { paths });
export const resolve = (...paths) => op('resolve', { paths });
export const normalize = (path) => op('normalize', { path });
export const dirname = (path) => op('dirname', { path });
export const basename = (path, ext) => op('basename', ext === undefined ? { path } : { path, ext });
export const extname = (path) => op('extname', { path });
export const isAbsolute = (path) => op('is_absolute', { path });
