// The bridge's wire format, page side (framework/src/wire.hpp describes it and
// is the native side). Prepended to the page API and to the relay, which
// each get their own copy as `fwWire`.
const fwWire = (() => {
  const SEP = '\u0000';
  // The relay's own messages, answered by the window (see wire.hpp).
  const DRAG = '__drag';
  const MAXIMIZE = '__maximize';
  // Texts of at least this many characters, and all bytes, travel in a frame.
  const LONG_TEXT = 16 * 1024;

  const isBytes = (v) => v instanceof ArrayBuffer || ArrayBuffer.isView(v);
  const asBytes = (v) =>
    v instanceof Uint8Array ? v : v instanceof ArrayBuffer ? new Uint8Array(v) : new Uint8Array(v.buffer, v.byteOffset, v.byteLength);
  // Arrays and plain objects, whichever world made them (the relay reads
  // objects the page world made).
  const isPlain = (v) => v !== null && typeof v === 'object' && (Array.isArray(v) || Object.prototype.toString.call(v) === '[object Object]');

  const needsFrame = (v) => {
    if (typeof v === 'string') return v.length >= LONG_TEXT;
    if (v === null || typeof v !== 'object') return false;
    if (isBytes(v)) return true;
    if (!isPlain(v)) return false;
    for (const k in v) if (Object.prototype.hasOwnProperty.call(v, k) && needsFrame(v[k])) return true;
    return false;
  };

  // The value with its long texts and bytes replaced by null; `parts` gets
  // each of them with the keys and indices that lead to it.
  const strip = (v, path, parts) => {
    if ((typeof v === 'string' && v.length >= LONG_TEXT) || (v !== null && typeof v === 'object' && isBytes(v))) {
      parts.push({ path: [...path], value: v });
      return null;
    }
    if (!isPlain(v)) return v;
    const out = Array.isArray(v) ? [] : {};
    for (const k of Object.keys(v)) {
      path.push(Array.isArray(v) ? Number(k) : k);
      out[k] = strip(v[k], path, parts);
      path.pop();
    }
    return out;
  };

  const encoder = new TextEncoder();

  /** A request frame as a Uint8Array. The texts' UTF-8 is written straight
   * into it (unpaired surrogates become U+FFFD, as TextEncoder writes them).
   * `alloc(n)` gives the buffer to write into (at least n bytes, any content):
   * the relay lends a warm one. */
  const encodeRequest = (cmd, args, alloc = (n) => new Uint8Array(n)) => {
    const parts = [];
    const skeleton = strip(args === undefined ? {} : args, [], parts);
    const skeletonText = JSON.stringify(skeleton === undefined ? {} : skeleton);
    let room = 3 * (skeletonText.length + String(cmd).length) + 256;
    for (const p of parts) room += (typeof p.value === 'string' ? 3 * p.value.length : p.value.byteLength) + 64 + 16 * p.path.length;
    let buf = alloc(room);
    let offset = 0;
    const list = [];
    for (const p of parts) {
      let size;
      if (typeof p.value === 'string') {
        size = encoder.encodeInto(p.value, buf.subarray(offset)).written;
      } else {
        const bytes = asBytes(p.value);
        buf.set(bytes, offset);
        size = bytes.length;
      }
      offset += size;
      list.push([typeof p.value === 'string' ? 't' : 'b', size, ...p.path]);
    }
    const header = encoder.encode(`{"cmd":${JSON.stringify(String(cmd))},"args":${skeletonText},"parts":${JSON.stringify(list)}}`);
    if (offset + header.length + 4 > buf.length) {
      const bigger = new Uint8Array(offset + header.length + 4);
      bigger.set(buf.subarray(0, offset));
      buf = bigger;
    }
    buf.set(header, offset);
    offset += header.length;
    new DataView(buf.buffer, buf.byteOffset + offset, 4).setUint32(0, header.length, true);
    return buf.subarray(0, offset + 4);
  };

  /** A frame (ArrayBuffer or Uint8Array) back into its header, the parts in
   * place under `key` ("value" in replies, "args" in requests). */
  const decodeFrame = (frame, key = 'value') => {
    const bytes = frame instanceof Uint8Array ? frame : new Uint8Array(frame);
    if (bytes.length < 4) throw new Error('short frame');
    const n = new DataView(bytes.buffer, bytes.byteOffset + bytes.length - 4, 4).getUint32(0, true);
    const start = bytes.length - 4 - n;
    if (start < 0) throw new Error('short frame');
    const text = new TextDecoder('utf-8', { ignoreBOM: true });
    const header = JSON.parse(text.decode(bytes.subarray(start, start + n)));
    let offset = 0;
    for (const [kind, size, ...path] of header.parts ?? []) {
      if (offset + size > start) throw new Error('short frame');
      const piece = bytes.subarray(offset, offset + size);
      offset += size;
      const value = kind === 't' ? text.decode(piece) : piece.slice();
      if (path.length === 0) {
        header[key] = value;
        continue;
      }
      let at = header[key];
      for (const step of path.slice(0, -1)) at = at[step];
      at[path[path.length - 1]] = value;
    }
    return header;
  };

  // Between the two worlds a request is "id\0cmd\0args JSON" or {id, cmd,
  // args} (the relay frames it), an answer the native reply text (its id in
  // an event of its own just before), or {id, frame: ArrayBuffer} / {id, error}.
  const toRelay = (id, cmd, args) => {
    if (needsFrame(args)) return { id, cmd: String(cmd), args };
    return id + SEP + String(cmd) + SEP + JSON.stringify(args === undefined ? {} : args);
  };

  const splitFirst = (text) => {
    const i = text.indexOf(SEP);
    return i < 0 ? null : [text.slice(0, i), text.slice(i + 1)];
  };

  /** The script message the relay posts: "origin\0cmd\0args JSON". */
  const message = (origin, cmdAndArgs) => origin + SEP + cmdAndArgs;

  // A text frame: "T" + header + "\n" + the parts, each part's size in
  // characters; bytes are one character per byte.
  const readTextFrame = (text) => {
    const end = text.indexOf('\n');
    const header = JSON.parse(text.slice(1, end));
    let offset = end + 1;
    for (const [kind, size, ...path] of header.parts ?? []) {
      const piece = text.slice(offset, offset + size);
      if (piece.length !== size) throw new Error('short reply');
      offset += size;
      let value = piece;
      if (kind === 'b') {
        value = new Uint8Array(size);
        for (let i = 0; i < size; i++) value[i] = piece.charCodeAt(i);
      }
      if (path.length === 0) {
        header.value = value;
        continue;
      }
      let at = header.value;
      for (const step of path.slice(0, -1)) at = at[step];
      at[path[path.length - 1]] = value;
    }
    return { ok: true, value: header.value };
  };

  /** A native reply text: {ok, value} | {ok: false, error}. */
  const readReply = (text) => {
    const status = text.charAt(0);
    if (status === '1') return { ok: true, value: text.length === 1 ? null : JSON.parse(text.slice(1)) };
    if (status === 'T') return readTextFrame(text);
    return { ok: false, error: text.slice(1) };
  };

  return Object.freeze({ SEP, DRAG, MAXIMIZE, LONG_TEXT, needsFrame, encodeRequest, decodeFrame, toRelay, splitFirst, message, readReply });
})();
