// Files that are not documents: a FIFO as the start-up file, and a FIFO or an
// endless device opened from the page. Each is refused at once with the
// error box, and the program stays usable.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { launch, tempHome, waitFor } from './harness.mjs';
import { workspace, tabs, editorText, visibleMainWindows } from './main-helpers.mjs';

test('a FIFO as the start-up file is refused with the read error box and the window appears', { timeout: 90000 }, async () => {
  const ws = workspace();
  const fifo = ws.file('pipe.md');
  execFileSync('mkfifo', [fifo]);
  ws.answer(null); // the error box
  const s = await launch({
    args: [fifo],
    home: tempHome(),
    env: { CALVENOR_TEST_DIALOGS: ws.answers, FW_CONSOLE_TO_STDOUT: '1' },
  });
  try {
    await s.window('main');
    await s.waitForPage(() => !!(window.__editorApp && window.__editorApp.started), { message: 'editor start-up', timeout: 20000 });
    await waitFor(() => ws.pending() === 0, { message: 'the error box' });
    await waitFor(() => visibleMainWindows().length === 1, { message: 'the main window on screen' });
    await waitFor(() => s.stdout().includes('Not a regular file: named pipe'), { message: 'the refusal in the page log' });
    assert.ok(!(await tabs(s)).paths.includes(fifo), 'no tab for the FIFO');
    // Still in use: a new tab from its button takes typing.
    const before = (await tabs(s)).paths.length;
    await (await s.driver.findElement({ css: '#btn-new' })).click();
    await waitFor(async () => (await tabs(s)).paths.length === before + 1, { message: 'a new tab' });
    await (await s.driver.findElement({ css: '.cm-content' })).sendKeys('書き出し');
    await waitFor(async () => (await editorText(s)).includes('書き出し'), { message: 'the typed text' });
  } finally {
    await s.quit();
  }
});

test('the document commands answer at once for a FIFO and an endless device', { timeout: 90000 }, async () => {
  const ws = workspace();
  const fifo = ws.file('pipe.md');
  execFileSync('mkfifo', [fifo]);
  const s = await launch({ home: tempHome(), env: { CALVENOR_TEST_DIALOGS: ws.answers } });
  try {
    await s.window('main');
    await s.waitForPage(() => !!(window.__editorApp && window.__editorApp.started), { message: 'editor start-up', timeout: 20000 });
    const answers = await s.run(async (paths) => {
      const out = [];
      for (const [cmd, path] of paths) {
        const started = performance.now();
        try {
          await window.__HOST__.invoke(cmd, { path });
          out.push({ cmd, path, error: null });
        } catch (e) {
          out.push({ cmd, path, error: String(e), ms: performance.now() - started });
        }
      }
      return out;
    }, [
      ['read_file', fifo],
      ['read_binary_file', fifo],
      ['read_file', '/dev/zero'],
      ['read_binary_file', '/dev/zero'],
      ['read_file', ws.file('one.md') + '\u0000.x'],
    ]);
    assert.deepEqual(
      answers.map((a) => a.error),
      [
        'Not a regular file: named pipe',
        'Not a regular file: named pipe',
        'Not a regular file: character device',
        'Not a regular file: character device',
        'path contains a NUL character',
      ],
    );
    for (const a of answers) assert.ok(a.ms < 2000, `${a.cmd} ${a.path} answered in ${a.ms} ms`);
  } finally {
    await s.quit();
  }
});
