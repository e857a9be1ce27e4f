// Bridge cases that every transport must pass: the program with its
// web-process extension and without it (bridge-fallback.test.mjs).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

export async function longTextsAndBytes(s) {
  const dir = fs.mkdtempSync(path.join(s.home, 'wire-'));
  const text = path.join(dir, 'long.md');
  const bin = path.join(dir, 'song.bin');
  const r = await s.run(async (text, bin) => {
    const long = '# 第一章\r\n' + '「あ」\u{1F600}\\"\u0000'.repeat(40000);
    const bytes = new Uint8Array(300000).map((_, i) => (i * 7) & 255);
    const host = window.__HOST__;
    await host.invoke('write_file', { path: text, content: long, encoding: 'UTF-8' });
    const back = await host.invoke('read_file', { path: text });
    await host.invoke('force_save_file', { path: bin, content: bytes });
    const read = await host.invoke('read_binary_file', { path: bin });
    const small = await host.invoke('read_binary_file', { path: text.replace('long.md', 'tiny.bin') }).catch((e) => e);
    return {
      same: back.content === long,
      keys: Object.keys(back).sort(),
      isBytes: read instanceof Uint8Array,
      bytesSame: read.length === bytes.length && read.every((b, i) => b === bytes[i]),
      small,
    };
  }, text, bin);
  assert.deepEqual(r.keys, ['content', 'encoding', 'lineEnding']);
  assert.ok(r.same, 'the text came back as it was written');
  assert.ok(r.isBytes, 'bytes arrive as a Uint8Array');
  assert.ok(r.bytesSame, 'the bytes came back as they were written');
  assert.match(String(r.small), /No such file|os error 2/);
  assert.equal(fs.readFileSync(bin).length, 300000);
}

// Writes and reads of 0.5 to 3 MB, all at once and then one by one: calls
// that find the shared buffers held take another way, and a reply past the
// first reply buffer makes it grow.
export async function longCallsAtOnce(s) {
  const dir = fs.mkdtempSync(path.join(s.home, 'many-'));
  const r = await s.run(async (dir) => {
    const host = window.__HOST__;
    const texts = [1, 2, 4, 6].map((n, i) => `${i}章`.repeat(n * 100000));
    const paths = texts.map((_, i) => `${dir}/part${i}.md`);
    await Promise.all(texts.map((content, i) => host.invoke('write_file', { path: paths[i], content, encoding: 'UTF-8' })));
    const together = await Promise.all(paths.map((p) => host.invoke('read_file', { path: p })));
    const oneByOne = [];
    for (const p of paths) oneByOne.push(await host.invoke('read_file', { path: p }));
    return {
      together: together.map((b, i) => b.content === texts[i]),
      oneByOne: oneByOne.map((b, i) => b.content === texts[i]),
    };
  }, dir);
  assert.deepEqual(r.together, [true, true, true, true]);
  assert.deepEqual(r.oneByOne, [true, true, true, true]);
}

// Small calls in flight at once, each answered once with its own value.
export async function manySmallCalls(s) {
  const r = await s.run(async () => {
    const host = window.__HOST__;
    const answers = await Promise.all(
      Array.from({ length: 500 }, (_, i) => host.invoke('read_file', { path: `/nonexistent/${i}` }).catch((e) => String(e))),
    );
    return answers.every((a, i) => a.includes('os error 2')) && answers.length;
  });
  assert.equal(r, 500);
}
