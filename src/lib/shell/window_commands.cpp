// Fullscreen, opening with the system's default handler, quitting, inspector.
#include "shell/commands.hpp"

#include <gio/gio.h>

#include "framework/handle.hpp"

namespace calvenor::shell {

void cmd_set_simple_fullscreen(fw::App& app, const fw::Invocation& inv) {
  fw::Args args(inv);
  auto enable = args.boolean("enable");
  if (!enable) return inv.reject(enable.error());
  if (auto w = app.window(inv.window_label())) w->set_fullscreen(*enable);
  inv.resolve(nullptr);
}

void cmd_open_in_browser(fw::App&, const fw::Invocation& inv) {
  fw::Args args(inv);
  auto path = args.text("path");
  if (!path) return inv.reject(path.error());
  // A text with a NUL would open a shorter path than the page named.
  if (path->find('\0') != std::string::npos) return inv.resolve(nullptr);
  // A URL goes as it is; a file or folder as its file URI. Never through a shell.
  std::string uri = *path;
  fw::gchar_ptr scheme(g_uri_parse_scheme(path->c_str()));
  if (!scheme || std::string_view(scheme.get()).size() < 2) {
    auto file = fw::adopt(g_file_new_for_path(path->c_str()));
    fw::gchar_ptr file_uri(g_file_get_uri(file.get()));
    uri = file_uri.get();
  }
  fw::error_slot err;
  if (!g_app_info_launch_default_for_uri(uri.c_str(), nullptr, err.out()))
    std::fprintf(stderr, "Failed to open: %s\n", err.message());
  inv.resolve(nullptr);
}

void cmd_force_close_app(fw::App& app, const fw::Invocation& inv) {
  inv.resolve(nullptr);
  app.exit(0);
}

void cmd_toggle_devtools(fw::App& app, const fw::Invocation& inv) {
  if (inv.window_label() == "markdown")
    if (auto w = app.window("markdown")) w->toggle_inspector();
  inv.resolve(nullptr);
}

}  // namespace calvenor::shell
