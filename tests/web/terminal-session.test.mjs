// Which session's events the terminal page takes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createSessionState, dataArrived, exitArrived, sessionFailed, sessionStarted } from '../../web/assets/terminal/session.js';

test('output that comes before init_pty answers is kept for its own session only', () => {
  const st = createSessionState();
  assert.deepEqual(dataArrived(st, { session: 3, data: 'old tail' }), []);
  assert.deepEqual(dataArrived(st, { session: 4, data: 'prompt$ ' }), []);
  assert.equal(exitArrived(st, { session: 3 }), false);
  assert.deepEqual(sessionStarted(st, 4), { texts: ['prompt$ '], ended: false });
  assert.deepEqual(dataArrived(st, { session: 4, data: 'ls' }), ['ls']);
  assert.deepEqual(dataArrived(st, { session: 3, data: 'late' }), []);
});

test("a replaced session's exit never closes the window; its own does", () => {
  const st = createSessionState();
  sessionStarted(st, 7);
  assert.equal(exitArrived(st, { session: 6 }), false);
  assert.equal(exitArrived(st, null), false);
  assert.equal(exitArrived(st, { session: 7 }), true);
});

test('a shell that ended before init_pty answered closes the window once it is known', () => {
  const st = createSessionState();
  exitArrived(st, { session: 9 });
  assert.deepEqual(sessionStarted(st, 9), { texts: [], ended: true });
});

test('after a failed start no event is the page’s', () => {
  const st = createSessionState();
  dataArrived(st, { session: 2, data: 'x' });
  sessionFailed(st);
  assert.deepEqual(dataArrived(st, { session: 2, data: 'y' }), []);
  assert.equal(exitArrived(st, { session: 2 }), false);
  assert.deepEqual(dataArrived(st, { data: 5 }), []);
});
