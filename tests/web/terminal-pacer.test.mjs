// How the shell's output is paced into the emulator.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createPacer } from '../../web/assets/terminal/output-pacer.js';

// A hand-driven clock and an emulator that records its writes.
function rig(interval = 40, piece = 1000) {
  let t = 0;
  const timers = [];
  const writes = [];
  const acks = [];
  const push = createPacer({
    interval,
    piece,
    now: () => t,
    setTimer: (fn, ms) => timers.push({ at: t + ms, fn }),
    write: (text, done) => writes.push({ text, at: t, done }),
  });
  const advance = (ms) => {
    t += ms;
    for (const timer of timers.splice(0).sort((a, b) => a.at - b.at)) {
      if (timer.at <= t) timer.fn();
      else timers.push(timer);
    }
  };
  const send = (text) => push(text, () => acks.push(text));
  return { send, advance, writes, acks, timers };
}

test('output after a quiet spell is written at once; output that keeps coming is gathered, in order', () => {
  const r = rig();
  r.send('a');
  assert.deepEqual(r.writes.map((w) => [w.text, w.at]), [['a', 0]]);
  r.advance(5);
  r.send('b');
  r.advance(5);
  r.send('c');
  r.advance(10);
  assert.equal(r.writes.length, 1, 'held until the interval is up');
  r.advance(20);
  assert.deepEqual(r.writes.map((w) => [w.text, w.at]), [['a', 0], ['bc', 40]]);
  assert.equal(r.timers.length, 0);
  // Quiet again: the next text goes at once.
  r.advance(100);
  r.send('d');
  assert.deepEqual(r.writes.at(-1), { ...r.writes.at(-1), text: 'd', at: 140 });
});

test('every text is written once, in order, and acknowledged once the write holding it has been taken in', () => {
  const r = rig();
  for (let i = 0; i < 100; i++) {
    r.send(`${i},`);
    r.advance(3);
  }
  r.advance(100);
  assert.equal(r.writes.map((w) => w.text).join(''), Array.from({ length: 100 }, (_, i) => `${i},`).join(''));
  assert.ok(r.writes.length <= 10, `${r.writes.length} writes for 300 ms of output`);
  assert.deepEqual(r.acks, []);
  for (const w of r.writes) w.done();
  assert.deepEqual(r.acks, Array.from({ length: 100 }, (_, i) => `${i},`));
});

test('a large gathering is written in pieces of bounded size, a longer text alone', () => {
  const r = rig(40, 10);
  r.send('x');
  for (const t of ['aaaa', 'bbbb', 'cccc', 'dddddddddddddddd', 'e']) r.send(t);
  r.advance(40);
  assert.deepEqual(r.writes.map((w) => w.text), ['x', 'aaaabbbb', 'cccc', 'dddddddddddddddd', 'e']);
  for (const w of r.writes) w.done();
  assert.deepEqual(r.acks, ['x', 'aaaa', 'bbbb', 'cccc', 'dddddddddddddddd', 'e']);
});
