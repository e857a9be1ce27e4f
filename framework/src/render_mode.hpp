#pragma once

namespace fw {

// Chooses how web views paint, before any web process starts.
void choose_render_mode();

}  // namespace fw
