// Main world: the global page API object. Wrapped by the native side in a
// function that defines __fw_label (the window's label), __fw_init and
// __fw_members (functions that add the facilities' page members).
if (!window.__HOST__) {
  const pending = new Map();
  let nextId = 1;
  const listeners = new Map();
  let nextListener = 1;
  const EVENT_NAME = /^[A-Za-z0-9\-/:_]+$/;

  document.addEventListener('__fw_res', (e) => {
    const d = e.detail;
    if (typeof d !== 'string') return;
    const sep = d.indexOf('\u0000');
    const id = Number(d.slice(0, sep));
    const p = pending.get(id);
    if (!p) return;
    pending.delete(id);
    const ok = d.charCodeAt(sep + 1) === 49;
    const body = d.slice(sep + 2);
    if (!ok) {
      p.reject(body);
      return;
    }
    let value;
    try {
      value = body === '' ? null : JSON.parse(body);
    } catch (err) {
      p.reject(String(err));
      return;
    }
    p.resolve(value);
  });

  const isBytes = (v) => v instanceof ArrayBuffer || ArrayBuffer.isView(v);

  const invoke = (cmd, args) =>
    new Promise((resolve, reject) => {
      let body;
      try {
        if (isBytes(args)) {
          const bytes = args instanceof ArrayBuffer ? new Uint8Array(args) : new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
          body = 'b' + JSON.stringify(Array.from(bytes));
        } else {
          body = 'j' + JSON.stringify(args === undefined ? {} : args);
        }
      } catch (err) {
        reject(String(err));
        return;
      }
      const id = nextId++;
      pending.set(id, { resolve, reject });
      document.dispatchEvent(new CustomEvent('__fw_req', { detail: id + '\u0000' + String(cmd) + '\u0000' + body }));
    });

  const checkName = (event) => {
    if (typeof event !== 'string' || !EVENT_NAME.test(event))
      throw new Error('Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.');
  };

  const listen = (event, handler) => {
    try {
      checkName(event);
    } catch (err) {
      return Promise.reject(err.message);
    }
    const id = nextListener++;
    if (!listeners.has(event)) listeners.set(event, new Map());
    listeners.get(event).set(id, handler);
    return Promise.resolve(() => {
      const m = listeners.get(event);
      if (m) m.delete(id);
    });
  };

  const once = (event, handler) => {
    let un = null;
    const p = listen(event, (e) => {
      if (un) un();
      handler(e);
    });
    return p.then((u) => (un = u));
  };

  const emit = (event, payload) => {
    try {
      checkName(event);
    } catch (err) {
      return Promise.reject(err.message);
    }
    return invoke('plugin:event|emit', { event, payload: payload === undefined ? null : payload });
  };

  const deliver = (event, payload) => {
    const m = listeners.get(event);
    if (!m) return;
    for (const [id, handler] of [...m]) {
      try {
        handler({ event, id, payload });
      } catch (err) {
        console.error(err);
      }
    }
  };

  const api = {
    label: __fw_label,
    ...__fw_init,
    invoke,
    listen,
    once,
    emit,
    convertFileSrc: (path, protocol = 'asset') => `${protocol}://localhost/${encodeURIComponent(path)}`,
    __event: deliver,
  };
  // The facilities' page members, added before the object is frozen.
  for (const add of __fw_members) add(api);
  Object.defineProperty(window, '__HOST__', { value: Object.freeze(api), writable: false, configurable: false });
}
