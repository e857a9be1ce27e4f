#pragma once

namespace fw {

struct RenderMode {
  // WebKit's compositing (layers composited through GL) for every page, or
  // only while a page needs it (a backdrop filter, video, WebGL).
  bool always_composite = true;
};

// Whether a window's page goes through WebKit's compositor in this mode.
inline bool composites(const RenderMode& mode, bool page_needs_it) { return mode.always_composite || page_needs_it; }

// Chooses how web views paint, before any web process starts.
RenderMode choose_render_mode();

}  // namespace fw
