/*
 * Toggles the server's window from the main thread. An open window is just closed; otherwise a
 * worker checks the configured folder and runs launch(), which gives the answer.
 */
#include "framework/main_thread.hpp"
#include "servers/commands.hpp"
#include "servers/launch_texts.hpp"
#include "servers/server_launch.hpp"

#include <sys/stat.h>

namespace calvenor::servers {
namespace {

// Present, not empty, and naming something whose metadata can be read.
bool path_usable(const std::optional<std::string>& path) {
  struct stat st{};
  return path && !path->empty() && ::stat(path->c_str(), &st) == 0;
}

LaunchPlan silly_tavern_plan(std::string folder) {
  // The empty braces take the default ReadinessBound.
  return {silly_tavern_command(std::move(folder)), "node", "node server.js", kSillyTavernPort, {},
          std::string(kSillyTavernTimeout),        silly_tavern_window()};
}

}  // namespace

fw::Later open_silly_tavern(const fw::Call& call, const std::optional<std::string>& st_path_setting) {
  fw::App& app = call.app;
  // The setting is copied because the task may run after the caller's reference is gone.
  fw::run_on_main([&app, path = st_path_setting, answer = fw::Answer(call)] {
    // The window's destruction stops the server (server_handlers.cpp).
    if (auto window = app.window("silly_tavern")) {
      window->close();
      return answer(nullptr);
    }
    app.spawn([&app, path, answer] {
      // Tested only when starting, so an open window can be closed even if the setting is now
      // missing or wrong.
      if (!path_usable(path)) return answer(std::unexpected(std::string(kSillyTavernPathMissing)));
      // path_usable has already ruled out an empty optional, so it can be dereferenced here.
      launch(app, app.state<SillyTavernProcess>().slot, silly_tavern_plan(*path), answer);
    });
  });
  return {};
}

}  // namespace calvenor::servers
