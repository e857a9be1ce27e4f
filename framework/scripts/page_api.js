// Main world: the global page API object. Wrapped by the native side in a
// function that defines __fw_label (the window's label), __fw_init,
// __fw_members (functions that add the facilities' page members),
// __fw_automation (true when WebDriver may drive the program) and
// __fw_composited (false when the page is painted without WebKit's
// compositor, which alone draws backdrop filters).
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

  // The web process's bridge extension, when it is there: calls go through
  // memory shared with the program. Taken off the window before any page
  // script runs.
  const shared = window.__fwShared || null;
  delete window.__fwShared;

  // Two buffers kept warm, one for request frames and one for replies: a
  // fresh one of megabytes costs more in page faults than the copy. Each is
  // lent to one call at a time. One grown for a book is let go once the page
  // has been quiet for a while, as the extension lets go of its regions.
  const KEEP_AT_MOST = 64 * 1024 * 1024;
  const KEEP_WHEN_QUIET = 1024 * 1024;
  const QUIET_MS = 5000;
  const spares = { request: null, reply: null };
  const held = { request: false, reply: false };
  let quietTimer = 0;
  const letGoWhenQuiet = () => {
    clearTimeout(quietTimer);
    quietTimer = setTimeout(() => {
      for (const which of ['request', 'reply']) {
        if (held[which] || !(spares[which]?.length > KEEP_WHEN_QUIET)) continue;
        // Detached, its memory goes now rather than at some later full
        // collection; nothing else refers to it (replies copy their bytes out).
        spares[which].buffer.transfer(0);
        spares[which] = null;
      }
    }, QUIET_MS);
  };
  const borrow = (which, n) => {
    if (held[which] || n > KEEP_AT_MOST) return new Uint8Array(n);
    if (!spares[which] || spares[which].length < n) spares[which] = new Uint8Array(n);
    held[which] = true;
    return spares[which];
  };
  const giveBack = (which, buffer) => {
    if (buffer !== spares[which]) return;
    held[which] = false;
    if (buffer.length > KEEP_WHEN_QUIET) letGoWhenQuiet();
  };

  // A call through the extension; false when it cannot take it now (another
  // call holds its request region, or the frame is too large).
  const sendShared = (cmd, args, settle) => {
    let message;
    let lent = null;
    try {
      message = fwWire.needsFrame(args)
        ? fwWire.encodeRequest(cmd, args, (n) => (lent = borrow('request', n)))
        : String(cmd) + fwWire.SEP + JSON.stringify(args === undefined ? {} : args);
    } catch {
      if (lent) giveBack('request', lent);
      return false;
    }
    let reply = null;
    const sent = shared.call(
      message,
      (answer, n) => {
        let result;
        try {
          result = typeof answer === 'string' ? fwWire.readReply(answer) : fwWire.decodeFrame(answer.subarray(0, n));
        } catch (err) {
          result = { ok: false, error: String(err) };
        }
        if (reply) giveBack('reply', reply);
        settle(result);
      },
      (n) => (reply = borrow('reply', n)),
    );
    // call() has copied the request frame out by now.
    if (lent) giveBack('request', lent);
    return sent;
  };

  // The page never sees which way a call went: through the extension, or
  // small calls as script messages and long texts and bytes as frames.
  const invoke = (cmd, args) =>
    new Promise((resolve, reject) => {
      // Under automation a test sees each call the page makes, whichever way
      // it goes (the extension's calls never pass the relay's event).
      if (__fw_automation) document.dispatchEvent(new CustomEvent('__fw_call', { detail: { cmd, args } }));
      const settleShared = (result) => (result.ok ? resolve(result.value) : reject(result.error));
      if (shared && sendShared(cmd, args, settleShared)) return;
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
    composited: __fw_composited,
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
