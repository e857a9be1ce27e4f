// The shell's output on its way into the emulator. Output that comes while
// the emulator is quiet is written at once (a key's echo); output that keeps
// coming is gathered and written at most once per interval, so a flood is
// parsed in a few large writes and the emulator repaints a few times a
// second instead of at every frame. Each text's callback runs once the
// emulator has taken it in. No DOM.

export const PACE_MS = 40;

/**
 * `write(text, done)` writes into the emulator; `now()` and `setTimer(fn, ms)`
 * are the clock. Returns `push(text, done)`.
 */
export function createPacer({ write, now, setTimer, interval = PACE_MS }) {
  let queue = [];
  let dones = [];
  let last = -Infinity;
  let timer = false;
  const flush = () => {
    timer = false;
    if (!queue.length) return;
    const text = queue.length === 1 ? queue[0] : queue.join('');
    const callbacks = dones;
    queue = [];
    dones = [];
    last = now();
    write(text, () => {
      for (const done of callbacks) done();
    });
  };
  return function push(text, done = () => {}) {
    queue.push(text);
    dones.push(done);
    if (timer) return;
    const wait = last + interval - now();
    if (wait <= 0) flush();
    else {
      timer = true;
      setTimer(flush, wait);
    }
  };
}
