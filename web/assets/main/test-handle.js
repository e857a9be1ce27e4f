// `window.__editorApp`: the page as the end-to-end tests read it. A name
// resolves to the page's own member (editorView, store, ...), else to the
// state's field, else to the page action of that name, bound to the page.
// Setting a name sets the page's member or the state's field of that name.
// `watchActions = (row) => ...` takes the key table's rows instead of
// running them; `actionName(fn)` names a row's function.
import * as tabs from './tabs.js';
import * as viewModes from './view-modes.js';
import * as ambience from './ambience.js';
import * as codeMode from './code-mode.js';
import * as status from './status.js';
import * as windowOps from './window-ops.js';
import * as previews from './previews.js';
import * as state from './state.js';
import * as launchers from './launchers.js';
import * as ai from './ai-actions.js';

const ACTIONS = { ...state, ...ai, ...launchers, ...status, ...previews, ...windowOps, ...codeMode, ...ambience, ...viewModes, ...tabs };

export function exposeForTests(app) {
  app.actionName = (fn) => Object.keys(ACTIONS).find((k) => ACTIONS[k] === fn);
  globalThis.__editorApp = new Proxy(app, {
    get(target, name) {
      if (name in target) return target[name];
      if (name in target.state) return target.state[name];
      const fn = ACTIONS[name];
      if (typeof fn !== 'function') return undefined;
      // State helpers take the state, page actions the page.
      return Object.hasOwn(state, name) ? (...a) => fn(target.state, ...a) : (...a) => fn(target, ...a);
    },
    set(target, name, value) {
      if (!(name in target) && name in target.state) target.state[name] = value;
      else target[name] = value;
      return true;
    },
  });
}
