#pragma once

namespace fw {

struct RenderMode {
  // WebKit's compositing (layers composited through GL) for every page, or
  // only while a page needs it (a backdrop filter, video, WebGL).
  bool always_composite = true;
  // 2D canvases drawn on the CPU, not through GL: without a GPU that GL is a
  // software one, whose first frames of a large canvas compile shaders on
  // the page's own thread (half a second of a large idea board's first load).
  bool cpu_canvas = false;
};

// Whether a window's page goes through WebKit's compositor in this mode.
inline bool composites(const RenderMode& mode, bool page_needs_it) { return mode.always_composite || page_needs_it; }

// Chooses how web views paint, before any web process starts.
RenderMode choose_render_mode();

}  // namespace fw
