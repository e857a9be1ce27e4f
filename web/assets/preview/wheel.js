// The wheel over the columns: vertical turns become sideways scrolling.

/** The new scrollLeft, or null when the event is left to the web view. */
export function wheelScroll(scrollLeft, { deltaX, deltaY }) {
  if (Math.abs(deltaY) < Math.abs(deltaX)) return null;
  // Wheel down goes left, on to the later columns.
  return scrollLeft - deltaY;
}
