#pragma once

namespace fw {

// Keeps the GL driver out of the program's own process when no window will
// be composited, before GTK opens the display and before any web process
// starts.
void keep_gl_out_of_program();

}  // namespace fw
