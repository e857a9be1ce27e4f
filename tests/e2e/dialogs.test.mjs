import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, tempHome, waitFor } from './harness.mjs';
import { dialogAnswers, stop } from './facility-helpers.mjs';

const write = (s, p, data) => s.invoke('plugin:fs|write_text_file', { path: p, data });
const read = (s, p) => s.invoke('plugin:fs|read_text_file', { path: p });
const forbidden = (p) => ({ ok: false, error: `forbidden path: ${p}` });

test('picks in the dialogs open the file facility to those paths, for this run only', async (t) => {
  const home = tempHome();
  const answers = dialogAnswers(home);
  const env = { CALVENOR_TEST_DIALOGS: answers.dir };
  const out = path.join(home, 'export.html');
  const never = path.join(home, 'never-picked.txt');
  const flat = path.join(home, 'flat');
  const deep = path.join(home, 'deep');
  for (const d of [flat, deep]) {
    fs.mkdirSync(path.join(d, 'sub'), { recursive: true });
    fs.writeFileSync(path.join(d, 'top.txt'), 'top');
    fs.writeFileSync(path.join(d, 'sub', 'inner.txt'), 'inner');
  }

  let s = await launch({ home, env });
  try {
    await s.window('main');

    await t.test('a path just returned by the save dialog may be written', async () => {
      answers.answer(out);
      const picked = await s.invoke('plugin:dialog|save', { options: { filters: [{ name: 'HTML', extensions: ['html'] }] } });
      assert.deepEqual(picked, { ok: true, value: out });
      assert.deepEqual(await write(s, out, '<p>saved</p>'), { ok: true, value: null });
      assert.equal(fs.readFileSync(out, 'utf8'), '<p>saved</p>');
      assert.equal(answers.pending(), 0);
    });

    await t.test('a path never picked is refused with its name', async () => {
      assert.deepEqual(await write(s, never, 'x'), forbidden(never));
      assert.equal(fs.existsSync(never), false);
      // ".." does not climb out of a picked file's place.
      const sneaky = `${out}/../never-picked.txt`;
      assert.deepEqual(await write(s, sneaky, 'x'), forbidden(never));
    });

    await t.test('a folder pick admits its direct entries; a recursive one everything below', async () => {
      answers.answer(flat);
      assert.deepEqual(await s.invoke('plugin:dialog|open', { options: { directory: true } }), { ok: true, value: flat });
      assert.deepEqual(await read(s, path.join(flat, 'top.txt')), { ok: true, value: 'top' });
      assert.deepEqual(await read(s, path.join(flat, 'sub', 'inner.txt')), forbidden(path.join(flat, 'sub', 'inner.txt')));
      const listing = await s.invoke('plugin:fs|read_dir', { path: flat });
      assert.deepEqual(listing.value.map((e) => e.name).sort(), ['sub', 'top.txt']);

      answers.answer(deep);
      await s.invoke('plugin:dialog|open', { options: { directory: true, recursive: true } });
      assert.deepEqual(await read(s, path.join(deep, 'sub', 'inner.txt')), { ok: true, value: 'inner' });
    });

    await t.test('scripted answers: several files, a cancel, a question', async () => {
      const a = path.join(flat, 'top.txt');
      const b = path.join(deep, 'top.txt');
      answers.answer([a, b]);
      assert.deepEqual(await s.invoke('plugin:dialog|open', { options: { multiple: true } }), { ok: true, value: [a, b] });
      answers.answer(null);
      assert.deepEqual(await s.invoke('plugin:dialog|open', { options: {} }), { ok: true, value: null });
      answers.answer(false);
      assert.deepEqual(await s.invoke('plugin:dialog|ask', { message: 'Discard?', okLabel: '破棄', cancelLabel: 'キャンセル' }), {
        ok: true,
        value: false,
      });
      answers.answer(true);
      assert.deepEqual(await s.invoke('plugin:dialog|ask', { message: 'Discard?' }), { ok: true, value: true });
    });

    await t.test('the global page object carries the facility members', async () => {
      answers.answer(out);
      assert.equal(await s.run(() => window.__HOST__.dialog.open({ filters: [{ name: 'Image', extensions: ['png'] }] })), out);
      assert.equal(await s.run((p) => window.__HOST__.fs.readTextFile(p), out), '<p>saved</p>');
    });

    await t.test('a native menu shown in the page sends the picked item back to it', async () => {
      await s.invoke('plugin:window|show', {});
      await s.run(() => {
        window.__picked = [];
        return window.__HOST__.listen('fw:menu', (e) => window.__picked.push(e.payload)).then(() => null);
      });
      const menu = await s.invoke('plugin:menu|new', {
        items: [{ id: 'first', text: 'First' }, { item: 'Separator' }, { item: 'Copy' }, { id: 'last', text: 'Last' }],
      });
      await s.invoke('plugin:menu|popup', { rid: menu.value.rid, at: { x: 20, y: 20 } });
      await new Promise((r) => setTimeout(r, 300));
      // Xvfb has no window manager; keys go to the grabbing menu.
      execFileSync('xdotool', ['key', 'Down', 'Down', 'Down', 'Return']);
      const picked = await waitFor(() => s.run(() => window.__picked.length > 0 && window.__picked), { message: 'menu action' });
      assert.deepEqual(picked, [{ menu: menu.value.rid, id: 'last' }]);
    });
  } finally {
    await stop(s);
  }

  s = await launch({ home, env });
  try {
    await s.window('main');
    await t.test('after a restart the same path is refused until picked again', async () => {
      assert.deepEqual(await write(s, out, 'again'), forbidden(out));
      answers.answer(out);
      await s.invoke('plugin:dialog|save', { options: {} });
      assert.deepEqual(await write(s, out, 'again'), { ok: true, value: null });
    });
  } finally {
    await stop(s);
  }
});
