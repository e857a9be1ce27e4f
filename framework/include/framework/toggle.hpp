#pragma once
// "Close it if a window with this label exists, else build, show, focus."
// Runs on the main thread, so two racing calls never make two windows.
#include "framework/app.hpp"

#include <functional>

namespace fw {

struct ToggleOptions {
  bool show = true;
  bool focus = true;
};

// `done` runs on the main thread after the window was closed or built
// (with the build error, if any). Callable from any thread.
void toggle_window(App& app, WindowConfig cfg, ToggleOptions opts,
                   std::function<void(std::expected<void, std::string>)> done);

}  // namespace fw
