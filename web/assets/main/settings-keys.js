// The main page's settings: what it reads at start, with its fallbacks, and
// what a save writes. One call each way: the whole record is read at once,
// and a save is one batched write.
import { EDITOR_SAVED_IF_SET, EDITOR_SAVED_KEYS, defaultsFor } from '../shared/settings-schema.js';
import { sessionPaths } from './state.js';

const EDITOR_DEFAULTS = defaultsFor('editor');

/** The keys read at start, besides the session. */
export const READ_KEYS = Object.keys(EDITOR_DEFAULTS).filter((k) => k !== 'sessionFilePaths');

/** Takes the keys of a stored `record` into `target`; unset keys (absent or null) take the editor's fallback. */
export function readSettings(record, target) {
  const loaded = {};
  for (const key of READ_KEYS) {
    const value = record?.[key];
    const v = value === undefined || value === null ? EDITOR_DEFAULTS[key] : value;
    target[key] = v;
    loaded[key] = v;
  }
  const session = record?.sessionFilePaths;
  return { loaded, session: Array.isArray(session) ? session.filter((p) => typeof p === 'string') : [] };
}

/** The [key, value] pairs a settings save writes. */
export function settingsWrites(source, paths) {
  const out = EDITOR_SAVED_KEYS.map((k) => [k, source[k]]);
  for (const k of EDITOR_SAVED_IF_SET) if (source[k]) out.push([k, source[k]]);
  out.push(['sessionFilePaths', paths]);
  return out;
}

/** Reads the record in one call; gives the values taken and the session's paths. */
export async function loadSettings(app) {
  const record = await app.store.record();
  return readSettings(record, app.state);
}

/** Writes the editor's keys in one call; false when the store refused. */
export async function saveSettings(app) {
  if (app.state.isLoading || !app.store) return true;
  try {
    await app.store.setMany(Object.fromEntries(settingsWrites(app.state, sessionPaths(app.state))));
    await app.store.save();
    return true;
  } catch (e) {
    console.error('Settings save failed:', e);
    return false;
  }
}
