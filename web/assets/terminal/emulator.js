// The emulator in its host element: xterm.js with the fit add-on, and the
// fit that tells the session the new size.
import '@xterm/xterm/css/xterm.css';
import { Terminal } from '@xterm/xterm';
import { FitAddon } from '@xterm/addon-fit';
import { emulatorOptions } from './options.js';

export function createEmulator(host, fonts) {
  const term = new Terminal(emulatorOptions(fonts));
  const fit = new FitAddon();
  term.loadAddon(fit);
  term.open(host);
  return { term, fit };
}

/** Fits the emulator to its host; a usable size goes to `resize` (not awaited). */
export function fitAndResize({ term, fit }, resize) {
  try {
    fit.fit();
  } catch (err) {
    console.error('Fit error:', err);
    return;
  }
  if (term.cols > 0 && term.rows > 0) resize(term.rows, term.cols);
}
