// Main world: the global page API object. Wrapped by the native side in a
// function that defines __fw_label (the window's label), __fw_init and
// __fw_members (functions that add the facilities' page members).
if (!window.__HOST__) {
  const pending = new Map();
  let nextId = 1;
  const listeners = new Map();
  let nextListener = 1;
  const EVENT_NAME = /^[A-Za-z0-9\-/:_]+$/;

  const settle = (id, result) => {
    const p = pending.get(id);
    if (!p) return;
    pending.delete(id);
    result.ok ? p.resolve(result.value) : p.reject(result.error);
  };

  // Answers from the relay: a reply text (its id came in the event just
  // before), or a frame.
  let replyId = null;
  document.addEventListener('__fw_res_id', (e) => {
    replyId = Number(e.detail);
  });
  document.addEventListener('__fw_res', (e) => {
    const d = e.detail;
    if (typeof d === 'string') {
      const id = replyId;
      replyId = null;
      if (id === null) return;
      let result;
      try {
        result = fwWire.readReply(d);
      } catch (err) {
        result = { ok: false, error: String(err) };
      }
      settle(id, result);
    } else if (d && typeof d === 'object') {
      const id = Number(d.id);
      if (typeof d.error === 'string') return settle(id, { ok: false, error: d.error });
      if (!d.frame) return;
      let result;
      try {
        result = fwWire.decodeFrame(d.frame);
      } catch (err) {
        result = { ok: false, error: String(err) };
      }
      settle(id, result);
    }
  });

  // The page never sees which way a call went: small calls as script
  // messages, long texts and bytes as frames.
  const invoke = (cmd, args) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      let detail;
      try {
        detail = fwWire.toRelay(id, cmd, args);
      } catch (err) {
        reject(String(err));
        return;
      }
      pending.set(id, { resolve, reject });
      document.dispatchEvent(new CustomEvent('__fw_req', { detail }));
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
