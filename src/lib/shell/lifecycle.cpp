#include "shell/lifecycle.hpp"

#include "common/debug_quote.hpp"
#include "framework/facilities.hpp"
#include "servers/commands.hpp"
#include "shell/states.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace calvenor::shell {
namespace {

// A broken slot lock means a holder failed mid-update: nothing sound follows.
template <class Slot>
void put(fw::App& app, std::string path) {
  auto lock = app.state<Slot>().path.lock();
  if (!lock) {
    std::fprintf(stderr, "%s\n", lock.error().what.c_str());
    std::abort();
  }
  **lock = std::move(path);
}

// Relative to the launch that named it, not to this process.
std::string absolute_against(const std::string& path, const std::string& cwd) {
  if (path.empty() || cwd.empty() || std::filesystem::path(path).is_absolute()) return path;
  return (std::filesystem::path(cwd) / path).string();
}

}  // namespace

std::expected<void, std::string> setup_app(fw::App& app) {
  auto matches = fw::match_cli(app.context().cli, app.argv());
  if (!matches) return {};
  const fw::json file = matches->value(fw::json::json_pointer("/args/filePath/value"), fw::json(nullptr));
  if (file.is_string()) put<InitialFile>(app, file.get<std::string>());
  return {};
}

std::string debug_list(const std::vector<std::string>& argv) {
  std::string out = "[";
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i) out += ", ";
    append_debug_quoted(out, argv[i]);
  }
  return out + "]";
}

void on_second_instance(fw::App& app, std::vector<std::string> argv, std::string cwd) {
  std::printf("Second instance opened with argv: %s\n", debug_list(argv).c_str());
  std::fflush(stdout);
  if (argv.size() >= 2) {
    std::string path = absolute_against(argv[1], cwd);
    put<SecondInstanceFile>(app, path);
    app.emit("open-file-from-os", path);
  }
  if (auto main = app.window("main")) {
    main->unminimize();
    // A window its page has not shown yet stays hidden.
    if (main->is_visible()) main->focus();
  }
}

void on_main_close_requested(fw::App& app, fw::Window& window, const fw::WindowEvent& ev) {
  if (ev.kind != fw::WindowEventKind::CloseRequested || window.label() != "main") return;
  if (ev.prevent_close) *ev.prevent_close = true;
  app.emit(kAskBeforeCloseEvent, nullptr);
}

// A window-manager close of the board would drop unsaved work: the page runs
// the same procedure as its close button. The program's own closes (the
// toggle, the page's close) pass straight through.
void on_board_close_requested(fw::App& app, fw::Window& window, const fw::WindowEvent& ev) {
  if (ev.kind != fw::WindowEventKind::CloseRequested || !ev.from_window_manager || window.label() != "idea_processor")
    return;
  if (ev.prevent_close) *ev.prevent_close = true;
  app.emit(kBoardCloseRequestEvent, nullptr);
}

void on_server_window_destroyed(fw::App& app, fw::Window& window, const fw::WindowEvent& ev) {
  servers::on_server_window_destroyed(app, window, ev);
}

void on_run_event(fw::App& app, const fw::RunEvent& ev) {
  if (ev.kind == fw::RunEventKind::Exit) servers::on_exit(app);
}

}  // namespace calvenor::shell
