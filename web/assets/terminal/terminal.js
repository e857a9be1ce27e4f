// The terminal window: one emulator connected to the shell's session. The
// page shows its window once the emulator is set up and the session asked for.
import './terminal.css';
import { invoke, listen } from '../shared/host.js';
import { load } from '../shared/store.js';
import { currentWindow } from '../shared/window.js';
import { startFolder, fontChanges } from './options.js';
import { createEmulator, fitAndResize } from './emulator.js';
import { createSessionState, dataArrived, exitArrived, sessionFailed, sessionStarted } from './session.js';
import { installContextMenu } from './context-menu.js';
import { createPacer } from './output-pacer.js';

const win = currentWindow();
const ignore = () => {};
const closeWindow = () => win.close().catch(ignore);

async function initTerminalPage() {
  const store = await load('.settings.dat');
  const shellPath = await store.get('shellPath');
  const { cwd, clearOneShot } = startFolder(await store.get('terminalTempCwd'), await store.get('terminalDefaultCwd'));
  console.log('Terminal CWD:', cwd);
  if (clearOneShot) {
    await store.set('terminalTempCwd', null);
    await store.save();
  }
  const fonts = { fontFamily: await store.get('codeFontFamily'), fontSize: await store.get('codeFontSize') };

  const emulator = createEmulator(document.getElementById('terminal-host'), fonts);
  const { term } = emulator;
  const resize = (rows, cols) => invoke('resize_pty', { rows, cols }).catch(ignore);
  const refit = () => fitAndResize(emulator, resize);

  // Each chunk is acknowledged once the emulator has taken it in, so the
  // session never runs far ahead of the page (a flood stays a stream).
  const session = createSessionState();
  // Read by the end-to-end tests.
  window.__terminalPage = Object.freeze({ term, session });
  const push = createPacer({
    write: (text, done) => term.write(text, done),
    now: () => performance.now(),
    setTimer: (fn, ms) => setTimeout(fn, ms),
  });
  const show = (texts) => {
    for (const data of texts) push(data, () => invoke('ack_pty', { session: session.session }).catch(ignore));
  };
  await listen('terminal-data', ({ payload }) => show(dataArrived(session, payload)));
  await listen('terminal-exit', ({ payload }) => {
    if (!exitArrived(session, payload)) return;
    console.log('Shell exited, closing window...');
    closeWindow();
  });

  try {
    const number = await invoke('init_pty', {
      rows: term.rows,
      cols: term.cols,
      shellPath: typeof shellPath === 'string' ? shellPath : '',
      cwd,
    });
    const { texts, ended } = sessionStarted(session, number);
    show(texts);
    if (ended) closeWindow();
  } catch (err) {
    sessionFailed(session);
    term.write(`\r\n\x1b[31mFailed to initialize PTY: ${err}\x1b[0m\r\n`);
  }

  await listen('settings-changed', ({ payload }) => {
    for (const change of fontChanges(payload))
      setTimeout(() => {
        Object.assign(term.options, change);
        refit();
      }, 50);
  });

  term.onData((data) => invoke('write_pty', { data }).catch(ignore));
  window.addEventListener('resize', () => setTimeout(refit, 50));
  document.getElementById('btn-close').addEventListener('click', closeWindow);
  installContextMenu(term, closeWindow);

  await win.show().catch(ignore);
  term.focus();
  await document.fonts.ready;
  setTimeout(refit, 100);
}

initTerminalPage();
