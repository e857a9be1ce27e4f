// Operating-system values; they arrive with the page, no call is made.
const os = () => globalThis.__HOST__?.os ?? {};

export const type = () => os().type ?? 'linux';
export const platform = () => os().platform ?? 'linux';
export const family = () => os().family ?? 'unix';
export const eol = () => os().eol ?? '\n';
export const version = () => os().version ?? '';
export const arch = () => os().arch ?? '';
export const exeExtension = () => os().exeExtension ?? '';
