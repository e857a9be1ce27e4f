#pragma once

namespace fw {

struct RenderMode {
  // WebKit's compositing (layers composited through GL) for every page, or
  // only while a page needs it (a backdrop filter, video, WebGL).
  bool always_composite = true;
};

// Chooses how web views paint, before any web process starts.
RenderMode choose_render_mode();

}  // namespace fw
