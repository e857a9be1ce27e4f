import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createReadAhead } from '../../web/assets/main/read-ahead.js';

// A read function that counts its calls and settles when told.
function reader() {
  const calls = [];
  const read = (path) =>
    new Promise((resolve, reject) => {
      calls.push({ path, resolve, reject });
    });
  return { calls, read };
}
const settle = () => new Promise((r) => setImmediate(r));

test('a read begun ahead is taken by the first open, finished or not, and only by it', async () => {
  const { calls, read } = reader();
  const reads = createReadAhead(read);
  reads.begin('/a.md');
  reads.begin('/a.md');
  calls[0].resolve('text');
  await settle(); // finished before the page asks
  assert.equal(await reads.take('/a.md'), 'text');
  assert.equal(calls.length, 1);
  // A later open of the path reads it again: the file may have changed.
  const again = reads.take('/a.md');
  assert.equal(calls.length, 2);
  calls[1].resolve('newer');
  assert.equal(await again, 'newer');
});

test('opens of one path while its read runs share it; other paths read apart', async () => {
  const { calls, read } = reader();
  const reads = createReadAhead(read);
  const first = reads.take('/a.md');
  const second = reads.take('/a.md');
  const other = reads.take('/b.md');
  assert.deepEqual(calls.map((c) => c.path), ['/a.md', '/b.md']);
  calls[0].resolve('a');
  calls[1].resolve('b');
  assert.deepEqual(await Promise.all([first, second, other]), ['a', 'a', 'b']);
});

test('a failed read ahead fails the open that takes it, unhandled by nobody, and the next open reads afresh', async () => {
  const { calls, read } = reader();
  const reads = createReadAhead(read);
  let unhandled = 0;
  const count = () => unhandled++;
  process.on('unhandledRejection', count);
  try {
    reads.begin('/gone.md');
    calls[0].reject('No such file');
    await settle();
    assert.equal(unhandled, 0);
    await assert.rejects(reads.take('/gone.md'), (e) => e === 'No such file');
    await settle();
    assert.equal(unhandled, 0);
    reads.take('/gone.md');
    assert.equal(calls.length, 2);
  } finally {
    process.off('unhandledRejection', count);
  }
});
