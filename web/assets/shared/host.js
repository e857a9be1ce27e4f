// The thin wrapper the pages use around the global page API object.
const api = () => {
  const h = globalThis.__HOST__;
  if (!h) throw new Error('the page API is not available in this page');
  return h;
};

/** Calls a native command; rejects with the error text (a string). */
export const invoke = (cmd, args = {}) => api().invoke(cmd, args);

/** Listens to an event on the app-wide channel; resolves to an unlisten function. */
export const listen = (event, handler) => api().listen(event, handler);

export const once = (event, handler) => api().once(event, handler);

/** Emits to every window, this one included. */
export const emit = (event, payload) => api().emit(event, payload);

export const windowLabel = () => api().label;

export const osType = () => api().os?.type ?? 'linux';

/** The local-file URL of a path on disk. */
export const convertFileSrc = (path, protocol = 'asset') => api().convertFileSrc(path, protocol);

/**
 * A local-file URL's whole answer as a Response, as `fetch` gives it (status,
 * status text, type, body), read in one piece by the program: the engine
 * passes a scheme's answer on in small pieces, tens of milliseconds a
 * megabyte. Rejects, as a fetch does, only when it could not ask.
 */
export async function fetchLocalFile(url) {
  const r = await invoke('plugin:asset|read', { url });
  const body = r.status === 204 || r.status === 304 ? null : r.body;
  return new Response(body, { status: r.status, statusText: r.statusText, headers: { 'Content-Type': r.type } });
}
