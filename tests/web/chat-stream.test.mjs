// Reading a streamed chat completion: the same reply however the bytes are
// cut, the lines that carry nothing skipped, and the ways a read ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deltaOf, lineSplitter, readChatStream } from '../../web/assets/ai_chat/stream-read.js';

const enc = new TextEncoder();
const line = (content) => `data: ${JSON.stringify({ choices: [{ delta: { content } }] })}\n\n`;

/** A reader over byte chunks; `open` leaves it pending after the last one, as a server that keeps the connection. */
function reader(chunks, { open = false } = {}) {
  const queue = chunks.map((c) => (typeof c === 'string' ? enc.encode(c) : c));
  let cancelled = false;
  let pending = null;
  return {
    get cancelled() {
      return cancelled;
    },
    read() {
      if (cancelled) return Promise.resolve({ done: true });
      if (queue.length) return Promise.resolve({ value: queue.shift(), done: false });
      if (open) return new Promise((r) => (pending = r));
      return Promise.resolve({ done: true });
    },
    cancel() {
      cancelled = true;
      pending?.({ done: true });
      return Promise.resolve();
    },
  };
}

const read = async (chunks, opts = {}) => {
  const seen = [];
  const r = reader(chunks, opts);
  const reply = await readChatStream(r, { limit: opts.limit ?? 2000, idleMs: opts.idleMs ?? 2000, onText: (t) => seen.push(t) });
  return { reply, seen, cancelled: r.cancelled };
};

const bytes = (s) => enc.encode(s);
const whole = line('日本') + line('語😀') + 'data: [DONE]\n\n';

test('a reply reads the same whatever the chunk boundaries', async () => {
  const b = bytes(whole);
  const cuts = [
    ['one chunk', [b]],
    ['byte by byte', [...b].map((x) => Uint8Array.of(x))],
    ['inside "data: "', [b.subarray(0, 3), b.subarray(3)]],
    ['inside a three-byte character', [b.subarray(0, whole.indexOf('日') + 7), b.subarray(whole.indexOf('日') + 7)]],
    ['inside a surrogate pair', (() => { const i = b.indexOf(0xf0); return [b.subarray(0, i + 2), b.subarray(i + 2)]; })()],
  ];
  for (const [name, chunks] of cuts) {
    const { reply } = await read(chunks);
    assert.equal(reply, '日本語😀', name);
  }
});

test('lines that carry no piece are skipped', () => {
  const cases = [
    ['', null],
    ['   ', null],
    [': keep-alive', null],
    ['event: message', null],
    ['id: 4', null],
    ['data:{"choices":[{"delta":{"content":"x"}}]}', null],
    ['data: [DONE]', null],
    ['data: {not json', null],
    ['data: {"choices":[]}', null],
    ['data: {"choices":[{"delta":{}}]}', null],
    ['data: {"choices":[{"delta":{"content":""}}]}', null],
    ['data: {"choices":[{"delta":{"content":5}}]}', null],
    ['data: {"choices":[{"delta":{"content":"あ"}}]}\r', 'あ'],
    ['  data: {"choices":[{"delta":{"content":" a "}}]}  ', ' a '],
  ];
  for (const [l, want] of cases) assert.equal(deltaOf(l), want, JSON.stringify(l));
});

test('the splitter keeps an unfinished line for the next chunk', () => {
  const s = lineSplitter();
  assert.deepEqual(s.push('a\nb'), ['a']);
  assert.deepEqual(s.push('c\n\nd'), ['bc', '']);
  assert.equal(s.rest(), 'd');
  assert.equal(s.rest(), '');
});

test('how a read ends', async () => {
  const cases = [
    { name: 'no [DONE]: the server closing ends it', chunks: [line('一'), line('二')], reply: '一二' },
    { name: 'the last line without a line feed still counts', chunks: [line('一'), line('二').trimEnd()], reply: '一二' },
    { name: '[DONE] ends the read, also with the connection left open', chunks: [line('一'), 'data: [DONE]\n\n'], open: true, reply: '一', cancelled: true },
    { name: 'nothing after [DONE] is read', chunks: [line('一') + 'data: [DONE]\n\n' + line('二')], reply: '一', cancelled: true },
    { name: 'only "data:" lines without the space', chunks: ['data:{"choices":[{"delta":{"content":"x"}}]}\n\n'], reply: '' },
    { name: 'the piece that crosses four times the limit is the last', chunks: ['12345', '67890', 'abcde', 'fghij'].map(line), limit: 3, reply: '1234567890abcde', cancelled: true },
  ];
  for (const c of cases) {
    const { reply, seen, cancelled } = await read(c.chunks, c);
    assert.equal(reply, c.reply, c.name);
    assert.equal(cancelled, c.cancelled ?? false, `${c.name}: cancelled`);
    // Every report is the whole reply so far.
    for (const t of seen) assert.ok(c.reply.startsWith(t), `${c.name}: ${t}`);
  }
});

test('a stream that sends nothing for the idle limit fails and is cancelled', async () => {
  const r = reader([line('一')], { open: true });
  const seen = [];
  await assert.rejects(readChatStream(r, { limit: 2000, idleMs: 50, onText: (t) => seen.push(t) }), /No data from the AI service for 0.05 s/);
  assert.deepEqual(seen, ['一']);
  assert.equal(r.cancelled, true);
});
