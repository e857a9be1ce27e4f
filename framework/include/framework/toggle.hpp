#pragma once
// "Close it if a window with this label exists, else build, show, focus."
// Runs on the main thread, so two racing calls never make two windows.
#include "framework/app.hpp"

#include <functional>
#include <string>

namespace fw {

struct ToggleOptions {
  bool show = true;
  bool focus = true;
};

using ToggleDone = std::function<void(std::expected<void, std::string>)>;

// `done` runs on the main thread after the window was closed or built
// (with the build error, if any). Callable from any thread.
void toggle_window(App& app, WindowConfig cfg, ToggleOptions opts, ToggleDone done);

// The same for a window declared in the context: shown when its declaration
// is `visible`, focused when it is also `focus`.
void toggle_window(App& app, const std::string& label, ToggleDone done);

}  // namespace fw
