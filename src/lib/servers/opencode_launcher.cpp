/*
 * Toggles the server on the main thread. Without a window, a worker runs launch(), which gives the
 * answer later; with one, the child is taken from its slot, the window closed and the server's
 * tree stopped.
 */
#include "framework/main_thread.hpp"
#include "servers/commands.hpp"
#include "servers/launch_texts.hpp"
#include "servers/server_launch.hpp"
#include "servers/server_stop.hpp"

#include <cstdio>

namespace calvenor::servers {
namespace {

LaunchPlan opencode_plan() {
  return {opencode_command(),         "opencode", "opencode serve --port 4096", kOpenCodePort, {},
          std::string(kOpenCodeTimeout), opencode_window()};
}

}  // namespace

fw::Later open_opencode(const fw::Call& call) {
  fw::App& app = call.app;
  fw::run_on_main([&app, answer = fw::Answer(call)] {
    auto window = app.window("opencode");
    if (!window) {
      // The wait for the port can last many seconds, so it must not hold up the main thread.
      app.spawn([&app, answer] { launch(app, app.state<OpenCodeProcess>().slot, opencode_plan(), answer); });
      return;
    }
    // Taken before the close: closing destroys the window at once, and its
    // handler would find the slot empty.
    auto child = take_child(app.state<OpenCodeProcess>().slot);
    window->close();
    // The window is already closed by now, even when the slot's lock was broken.
    if (!child) return answer(std::unexpected(child.error()));
    // An empty slot is no error: the call still answers null.
    if (*child) {
      std::printf("Stopping OpenCode server tree (PID: %d)...\n", int((*child)->pid()));
      std::fflush(stdout);
      stop_server(std::move(**child));
    }
    answer(nullptr);
  });
  return {};
}

}  // namespace calvenor::servers
