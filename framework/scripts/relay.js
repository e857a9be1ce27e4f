// Isolated world: the only code that can reach the native message handler
// and that knows this window's token (__fw_token) for the bridge's fetch
// paths. It stamps each request with the page's origin and relays the answer.
(() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.fw;
  if (!handler) return;
  const origin = location.origin;
  const send = (cmdAndArgs) => handler.postMessage(fwWire.message(origin, cmdAndArgs));
  const answer = (detail) => document.dispatchEvent(new CustomEvent('__fw_res', { detail }));
  // A reply text goes to the page as it came, its id in an event just
  // before: joining them would copy a reply of megabytes once more.
  const answerText = (id, text) => {
    document.dispatchEvent(new CustomEvent('__fw_res_id', { detail: id }));
    answer(text);
  };
  const failed = (err) => String((err && err.message) || err);

  // A frame to the bridge's private path of the page scheme. (Not a Blob:
  // reading one back costs far more than the copy.)
  const fetchFrame = async (path, body) => {
    const res = await fetch(path, {
      method: body ? 'POST' : 'GET',
      body,
      headers: { 'X-Fw-Token': __fw_token },
      cache: 'no-store',
    });
    if (!res.ok) throw await res.text();
    return res.arrayBuffer();
  };
  // One buffer for request frames, kept warm: a fresh one of megabytes cost
  // more in page faults than writing the frame. Lent to one call at a time,
  // until its answer has come (the body has been read by then).
  const KEEP_AT_MOST = 64 * 1024 * 1024;
  let spare = null;
  let lent = false;
  const borrow = (n) => {
    if (lent || n > KEEP_AT_MOST) return new Uint8Array(n);
    if (!spare || spare.length < n) spare = new Uint8Array(n);
    lent = true;
    return spare;
  };
  const relayFrame = (id, path, body, borrowed) => {
    const done = () => {
      if (borrowed) lent = false;
    };
    return fetchFrame(path, body).then(
      (frame) => {
        done();
        answer({ id, frame });
      },
      (err) => {
        done();
        answer({ id, error: failed(err) });
      },
    );
  };

  document.addEventListener('__fw_req', (e) => {
    const d = e.detail;
    if (typeof d === 'string') {
      const split = fwWire.splitFirst(d);
      if (!split) return;
      const [id, cmdAndArgs] = split;
      send(cmdAndArgs).then(
        (reply) => answerText(id, String(reply)),
        (err) => answerText(id, '0' + failed(err)),
      );
    } else if (d && typeof d === 'object' && typeof d.cmd === 'string') {
      const free = !lent;
      let frame;
      try {
        frame = fwWire.encodeRequest(d.cmd, d.args, borrow);
      } catch (err) {
        if (free) lent = false;
        return answer({ id: d.id, error: failed(err) });
      }
      // The spare is given back at once when the frame outgrew it.
      const borrowed = free && lent && frame.buffer === spare.buffer;
      if (free && !borrowed) lent = false;
      relayFrame(d.id, '/__fw/call', frame, borrowed);
    }
  });

  // Window dragging by marked elements: only an element that itself carries
  // the attribute starts a drag, so buttons inside a title bar stay clickable.
  document.addEventListener(
    'mousedown',
    (e) => {
      if (e.button !== 0) return;
      const t = e.target;
      if (!t || typeof t.getAttribute !== 'function') return;
      const v = t.getAttribute('data-drag-region');
      if (v === null || v === 'false') return;
      e.preventDefault();
      send((e.detail === 2 ? fwWire.MAXIMIZE : fwWire.DRAG) + fwWire.SEP);
    },
    true,
  );
})();
