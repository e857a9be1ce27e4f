// Fullscreen, opening with the system's default handler, quitting, inspector.
#include "shell/commands.hpp"

#include <gio/gio.h>

#include "framework/handle.hpp"

namespace calvenor::shell {

Reply set_simple_fullscreen(const fw::Call& call, bool enable) {
  if (auto w = call.app.window(call.window_label())) w->set_fullscreen(enable);
  return nullptr;
}

Reply open_in_browser(const std::string& path) {
  // A text with a NUL would open a shorter path than the page named.
  if (path.find('\0') != std::string::npos) return nullptr;
  // A URL goes as it is; a file or folder as its file URI. Never through a shell.
  std::string uri = path;
  fw::gchar_ptr scheme(g_uri_parse_scheme(path.c_str()));
  if (!scheme || std::string_view(scheme.get()).size() < 2) {
    auto file = fw::adopt(g_file_new_for_path(path.c_str()));
    fw::gchar_ptr file_uri(g_file_get_uri(file.get()));
    uri = file_uri.get();
  }
  fw::error_slot err;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, err.out()))
    std::fprintf(stderr, "Failed to open: %s\n", err.message());
  return nullptr;
}

// Answered before the exit is asked for, so the page still gets its reply.
fw::Later force_close_app(const fw::Call& call) {
  call.invocation.resolve(nullptr);
  call.app.exit(0);
  return {};
}

Reply toggle_devtools(const fw::Call& call) {
  if (call.window_label() == "markdown")
    if (auto w = call.app.window("markdown")) w->toggle_inspector();
  return nullptr;
}

}  // namespace calvenor::shell
