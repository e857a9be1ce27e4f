#include "terminal/terminal_events.hpp"

#include "framework/main_thread.hpp"

namespace calvenor::terminal {

// Queued, never run in place: the session's threads must not run window
// code themselves, and nothing queued runs once the main loop has stopped.
TerminalEvents app_events(fw::App& app) {
  return {
      .data =
          [&app](std::uint64_t session, std::string text) {
            // The JSON text is made here, on the session's reader thread,
            // so the main loop only hands it on.
            auto payload = fw::json{{"session", session}, {"data", std::move(text)}}.dump(
                -1, ' ', false, fw::json::error_handler_t::replace);
            fw::post_to_main([&app, payload = std::move(payload)] {
              // Only the terminal's page listens; a flood parsed by every
              // other page too would slow the main editor down with it.
              if (auto w = app.window("terminal")) w->deliver_event("terminal-data", payload);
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
