#include "terminal/terminal_events.hpp"

#include "framework/main_thread.hpp"

namespace calvenor::terminal {

// Queued, never run in place: the session's threads must not run window
// code themselves, and nothing queued runs once the main loop has stopped.
TerminalEvents app_events(fw::App& app) {
  return {
      .data =
          [&app](std::uint64_t session, std::string text) {
            fw::post_to_main([&app, session, text = std::move(text)] {
              app.emit("terminal-data", fw::json{{"session", session}, {"data", text}});
            });
          },
      .exit =
          [&app](std::uint64_t session) {
            fw::post_to_main([&app, session] {
              if (app.window("terminal")) app.emit("terminal-exit", fw::json{{"session", session}});
            });
          },
  };
}

}  // namespace calvenor::terminal
