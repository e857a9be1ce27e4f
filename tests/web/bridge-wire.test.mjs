// The bridge's wire format, page side (framework/scripts/wire.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import vm from 'node:vm';

const source = fs.readFileSync(new URL('../../framework/scripts/wire.js', import.meta.url), 'utf8');
const inContext = vm.runInNewContext(`${source}\nfwWire`, { TextEncoder, TextDecoder, DataView, ArrayBuffer, Uint8Array });
// Values made in the script's own context, compared as plain data.
const plain = (v) => JSON.parse(JSON.stringify(v));
const fwWire = inContext;

const frameOf = (parts, header) => {
  const head = new TextEncoder().encode(header);
  const out = new Uint8Array(parts.length + head.length + 4);
  out.set(parts, 0);
  out.set(head, parts.length);
  new DataView(out.buffer).setUint32(parts.length + head.length, head.length, true);
  return out;
};

test('a frame the native side writes is rebuilt with its texts and bytes in place', () => {
  // The same bytes as framework/tests/wire_test.cpp decodes.
  const frame = frameOf(
    new Uint8Array([0xe3, 0x81, 0x82, 1, 2]),
    '{"cmd":"w","args":{"p":"x","c":null,"b":[1,null]},"parts":[["t",3,"c"],["b",2,"b",1]]}',
  );
  const h = fwWire.decodeFrame(frame.buffer, 'args');
  assert.equal(h.cmd, 'w');
  assert.equal(h.args.c, 'あ');
  assert.equal(h.args.b[0], 1);
  assert.ok(h.args.b[1] instanceof Uint8Array);
  assert.deepEqual([...h.args.b[1]], [1, 2]);
  // A byte-order mark at the start of a text is the text's own.
  const bom = fwWire.decodeFrame(frameOf(new Uint8Array([0xef, 0xbb, 0xbf, 0x61]), '{"ok":true,"value":null,"parts":[["t",4]]}'));
  assert.equal(bom.value, '\ufeffa');
  assert.throws(() => fwWire.decodeFrame(frameOf(new Uint8Array([1]), '{"ok":true,"value":null,"parts":[["b",2]]}')));
});

test('long texts and bytes go in a frame, small calls as a message', () => {
  const long = 'あ'.repeat(fwWire.LONG_TEXT);
  assert.equal(fwWire.needsFrame({ path: 'a', n: 1, list: ['x'] }), false);
  assert.equal(fwWire.needsFrame({ content: long }), true);
  assert.equal(fwWire.needsFrame({ content: new Uint8Array(1) }), true);
  assert.equal(fwWire.needsFrame(new Uint8Array(0).buffer), true);
  assert.equal(fwWire.toRelay(7, 'read_file', { path: 'a\u0000b' }), '7\u0000read_file\u0000{"path":"a\\u0000b"}');
  assert.deepEqual(plain(fwWire.toRelay(8, 'write_file', { content: long })), { id: 8, cmd: 'write_file', args: { content: long } });
});

test('a request frame carries the command, texts and bytes, and lone surrogates as U+FFFD', () => {
  const long = '章'.repeat(fwWire.LONG_TEXT) + '\ud800';
  const args = { path: '/a', content: long, data: new Uint8Array([0, 255]), nested: [{ deep: long }], n: 3 };
  const frame = fwWire.encodeRequest('save', args);
  const h = fwWire.decodeFrame(frame, 'args');
  assert.equal(h.cmd, 'save');
  const expected = '章'.repeat(fwWire.LONG_TEXT) + '\ufffd';
  assert.equal(h.args.content, expected);
  assert.equal(h.args.nested[0].deep, expected);
  assert.deepEqual([...h.args.data], [0, 255]);
  assert.equal(h.args.path, '/a');
  assert.equal(h.args.n, 3);
  // Raw bytes as the whole argument.
  const raw = fwWire.decodeFrame(fwWire.encodeRequest('read_file', new Uint8Array([1, 2])), 'args');
  assert.deepEqual([...raw.args], [1, 2]);
  // Written into a lent buffer that holds an earlier frame's bytes (larger or
  // too small for the header): the same frame, nothing of the old one left.
  for (const size of [(n) => n + 4096, () => frame.length - 10]) {
    const asked = [];
    const dirty = fwWire.encodeRequest('save', args, (n) => {
      asked.push(n);
      return new Uint8Array(size(n)).fill(0xaa);
    });
    assert.ok(asked.length === 1 && asked[0] > 0);
    assert.deepEqual([...dirty], [...frame]);
  }
});

test('reply texts: a value, an error, a text frame with its parts cut out', () => {
  assert.deepEqual(plain(fwWire.readReply('1{"a":[1,"日本"]}')), { ok: true, value: { a: [1, '日本'] } });
  assert.deepEqual(plain(fwWire.readReply('1null')), { ok: true, value: null });
  assert.deepEqual(plain(fwWire.readReply('0Command x not found')), { ok: false, error: 'Command x not found' });
  // As framework/tests/wire_test.cpp expects message_frame to write it.
  const r = fwWire.readReply('T{"value":{"c":null,"b":null,"e":"UTF-8"},"parts":[["t",3,"c"],["b",3,"b"]]}\nあ😀\u0000\u00ff\u0041');
  assert.equal(r.value.c, 'あ😀');
  assert.deepEqual([...r.value.b], [0, 255, 0x41]);
  assert.equal(r.value.e, 'UTF-8');
  assert.throws(() => fwWire.readReply('T{"value":null,"parts":[["t",5]]}\nab'));
});
