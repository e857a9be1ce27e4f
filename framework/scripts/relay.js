// Isolated world: the only code that can reach the native message handler.
// It stamps each request with the page's origin and relays the answer back.
(() => {
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.fw;
  if (!handler) return;
  const origin = location.origin;
  const send = (body) => handler.postMessage(origin + '\u0000' + body);
  const answer = (id, text) => document.dispatchEvent(new CustomEvent('__fw_res', { detail: id + '\u0000' + text }));

  document.addEventListener('__fw_req', (e) => {
    const d = e.detail;
    if (typeof d !== 'string') return;
    const sep = d.indexOf('\u0000');
    if (sep < 0) return;
    const id = d.slice(0, sep);
    send(d.slice(sep + 1)).then(
      (reply) => answer(id, String(reply)),
      (err) => answer(id, '0' + String((err && err.message) || err)),
    );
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
      send((e.detail === 2 ? '__maximize' : '__drag') + '\u0000j{}');
    },
    true,
  );
})();
