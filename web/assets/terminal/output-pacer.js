// The shell's output on its way into the emulator. Output that comes while
// the emulator is quiet is written at once (a key's echo); output that keeps
// coming is gathered and written at most once per interval, so a flood is
// parsed in a few large writes and the emulator repaints a few times a
// second instead of at every frame. Each text's callback runs once the
// emulator has taken it in. No DOM.

export const PACE_MS = 40;
export const PIECE_CHARS = 256 * 1024;

/**
 * `write(text, done)` writes into the emulator; `now()` and `setTimer(fn, ms)`
 * are the clock. Returns `push(text, done)`.
 */
export function createPacer({ write, now, setTimer, interval = PACE_MS, piece = PIECE_CHARS }) {
  let queue = [];
  let dones = [];
  let last = -Infinity;
  let timer = false;
  // Joined into writes of at most `piece` characters: one write is parsed in
  // one go, and a larger one would keep the page from its keys meanwhile.
  const flush = () => {
    timer = false;
    last = now();
    while (queue.length) {
      let n = 0;
      let size = 0;
      while (n < queue.length && (n === 0 || size + queue[n].length <= piece)) size += queue[n++].length;
      const text = n === 1 ? queue[0] : queue.slice(0, n).join('');
      const callbacks = dones.slice(0, n);
      queue = queue.slice(n);
      dones = dones.slice(n);
      write(text, () => {
        for (const done of callbacks) done();
      });
    }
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
