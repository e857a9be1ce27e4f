#pragma once

namespace fw {

// GTK's own text fields stop blinking their caret, shown, once nothing was
// typed or clicked for the desktop's gtk-cursor-blink-timeout; WebKit's caret
// blinks for ever, and each blink redraws a window. Every web view of the
// process gets GTK's behaviour: called on each key press, button press and
// focus arrival, this starts the blinking again and, after the timeout,
// stops it. A desktop that does not blink its caret is left alone.
void caret_activity();

}  // namespace fw
