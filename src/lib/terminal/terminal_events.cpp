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
              // Only the terminal's page listens; a flood parsed by every
              // other page too would slow the main editor down with it.
              if (auto w = app.window("terminal"))
                w->deliver_event("terminal-data", fw::json{{"session", session}, {"data", text}}.dump(
                                                      -1, ' ', false, fw::json::error_handler_t::replace));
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
