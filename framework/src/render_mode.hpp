#pragma once

namespace fw {

struct RenderMode {
  // WebKit's compositing (layers composited through GL) for every web view.
  bool compositing = true;
};

// Chooses how web views paint, before any web process starts.
RenderMode choose_render_mode();

}  // namespace fw
