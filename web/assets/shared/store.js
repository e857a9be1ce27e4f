// The key-value stores: one shared record per store file for every window.
import { invoke } from './host.js';

const op = (name, args) => invoke(`plugin:store|${name}`, args);

export class Store {
  constructor(rid, path) {
    this.rid = rid;
    this.path = path;
  }

  /** The value, or undefined when the key is not set. */
  async get(key) {
    const [value, exists] = await op('get', { rid: this.rid, key });
    return exists ? value : undefined;
  }

  set(key, value) {
    return op('set', { rid: this.rid, key, value: value === undefined ? null : value });
  }

  /** Sets every key of `values` in one call; undefined is stored as null, as `set` does. */
  setMany(values) {
    const entries = {};
    for (const [key, value] of Object.entries(values)) entries[key] = value === undefined ? null : value;
    return op('set_many', { rid: this.rid, entries });
  }

  /** The whole record as one object, in one call. */
  async record() {
    return Object.fromEntries(await this.entries());
  }

  has(key) {
    return op('has', { rid: this.rid, key });
  }

  /** Resolves to whether the key was set. */
  delete(key) {
    return op('delete', { rid: this.rid, key });
  }

  clear() {
    return op('clear', { rid: this.rid });
  }

  reset() {
    return op('reset', { rid: this.rid });
  }

  keys() {
    return op('keys', { rid: this.rid });
  }

  values() {
    return op('values', { rid: this.rid });
  }

  entries() {
    return op('entries', { rid: this.rid });
  }

  length() {
    return op('length', { rid: this.rid });
  }

  /** Reads the file again, dropping changes not yet written. */
  reload() {
    return op('reload', { rid: this.rid });
  }

  save() {
    return op('save', { rid: this.rid });
  }
}

/** Opens a store by its file name (".settings.dat"); every window gets the same record. */
export async function load(path) {
  return new Store(await op('load', { path }), path);
}

/** The store of that file if some window has opened it, else null. */
export async function getStore(path) {
  const rid = await op('get_store', { path });
  return rid === null ? null : new Store(rid, path);
}
