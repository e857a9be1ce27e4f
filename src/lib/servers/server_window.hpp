#pragma once
// The servers' windows: a foreign page at the server's loopback URL.
#include "framework/app.hpp"

#include <expected>
#include <string>

namespace calvenor::servers {

struct ServerWindow {
  std::string label, url, title;
  int width, height;
  bool input_method_guard = false;
  bool dark = false;
};

ServerWindow opencode_window();
ServerWindow silly_tavern_window();

// Keeps the Enter that confirms an input-method conversion from the page:
// run in the top frame at document start, before the page's own scripts.
extern const char* const kInputMethodGuard;

// Main thread: builds, themes and shows the window; the error is
// the framework's text for a failed creation.
std::expected<void, std::string> open_server_window(fw::App& app, const ServerWindow& w);

}  // namespace calvenor::servers
