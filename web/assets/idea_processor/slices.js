// Work nobody waits for (a hidden tree, items taken off the board), done
// after the board's next frame a few milliseconds at a time: on a board of
// thousands of items it takes tens of milliseconds, which the frame showing
// a load, or a key pressed meanwhile, would otherwise wait for.
const SLICE_MS = 4;

/**
 * Calls `step` until it returns true, from after the next frame on, as many
 * times per task as fit in a few milliseconds. Returns the cancel.
 */
export function inSlicesAfterFrame(step) {
  let timer = 0;
  const slice = () => {
    const end = performance.now() + SLICE_MS;
    do {
      if (step()) return;
    } while (performance.now() < end);
    timer = setTimeout(slice);
  };
  const frame = requestAnimationFrame(() => {
    timer = setTimeout(slice);
  });
  return () => {
    cancelAnimationFrame(frame);
    clearTimeout(timer);
  };
}
