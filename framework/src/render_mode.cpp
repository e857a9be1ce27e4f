#include "render_mode.hpp"

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace fw {
namespace {

bool has_render_node() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().starts_with("renderD")) return true;
  return false;
}

}  // namespace

// With no GPU render node WebKit composites its layers through a software GL
// (llvmpipe): every repaint, even of a clock's few characters, then costs
// tens of milliseconds of rasterising and compositing on several threads, a
// key waits for that pipeline before it shows, and each window holds tens of
// MB more. There only a window whose page needs it is composited (a
// backdrop blur: without compositing WebKit does not draw it); the others are
// painted on the CPU straight into the window, with the same pixels (rounded
// transparent corners, filters, glow). FW_COMPOSITING=1 composites always; a
// CPU-painting choice the user made is left alone.
//
// GTK then draws a window's frame into a client-side image and puts that on
// the window. Otherwise the X server gets the composited view's frame (drawn
// flipped) as a window-sized pixmap of its own, composites it with the flip
// into GTK's window-sized paint pixmap and frees both, every frame: with the
// X server rendering in software that was some 20 ms of each key press's way
// to the screen. The pixels are the same (pixman either way). A rendering the
// user chose for GDK is left alone too.
RenderMode choose_render_mode() {
  if (has_render_node()) return {};
  setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
  setenv("GDK_RENDERING", "image", 0);
  const char* keep = std::getenv("FW_COMPOSITING");
  const char* cpu = std::getenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING");
  return {.always_composite = keep && std::strcmp(keep, "1") == 0, .cpu_canvas = std::strcmp(cpu, "0") != 0};
}

}  // namespace fw
