// Native context menus. Items: {id?, text, enabled?, checked?, action?},
// {item: 'Separator' | 'Copy' | 'Cut' | 'Paste' | 'SelectAll'}, or
// {text, items: [...]} for a submenu. `action` runs in this page when the
// user picks the item.
import { invoke, listen } from './host.js';

const actions = new Map(); // "rid/id" -> function
let listening = null;

const ensureListening = () => {
  listening ??= listen('fw:menu', ({ payload }) => {
    const run = actions.get(`${payload.menu}/${payload.id}`);
    if (run) run(payload.id);
  });
  return listening;
};

let nextId = 1;
const plain = (items) =>
  items.map((it) => {
    const { action, items: sub, ...rest } = it;
    const out = { ...rest };
    if (!out.item && out.id === undefined) out.id = `m${nextId++}`;
    if (sub) out.items = plain(sub);
    if (action) out.__action = action;
    return out;
  });

const collect = (rid, items) => {
  for (const it of items) {
    if (it.__action) actions.set(`${rid}/${it.id}`, it.__action);
    delete it.__action;
    if (it.items) collect(rid, it.items);
  }
};

export class Menu {
  constructor(rid) {
    this.rid = rid;
  }

  static async new({ items = [] } = {}) {
    await ensureListening();
    const list = plain(items);
    const actionsOf = JSON.parse(JSON.stringify(list, (k, v) => (k === '__action' ? undefined : v)));
    const { rid } = await invoke('plugin:menu|new', { items: actionsOf });
    collect(rid, list);
    return new Menu(rid);
  }

  async append(items) {
    const list = plain(Array.isArray(items) ? items : [items]);
    collect(this.rid, list);
    return invoke('plugin:menu|append', { rid: this.rid, items: list });
  }

  items() {
    return invoke('plugin:menu|items', { rid: this.rid });
  }

  setEnabled(id, enabled) {
    return invoke('plugin:menu|set_enabled', { rid: this.rid, id, enabled });
  }

  /** Shows the menu at the pointer, or at {x, y} in the page. */
  popup(at) {
    return invoke('plugin:menu|popup', at ? { rid: this.rid, at } : { rid: this.rid });
  }

  close() {
    for (const key of [...actions.keys()]) if (key.startsWith(`${this.rid}/`)) actions.delete(key);
    return invoke('plugin:resources|close', { rid: this.rid });
  }
}
