#pragma once
// The terminal's commands, run on the main thread one at a time.
#include "framework/app.hpp"
#include "terminal/pty_spawn.hpp"
#include "terminal/terminal_events.hpp"
#include "terminal/terminal_state.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace calvenor::terminal {

using Result = std::expected<fw::json, std::string>;

// Ends the session there is (if any), starts the shell on a new
// pseudo-terminal with its reader and waiter threads, and answers the new
// session's number, which every event of that session carries.
Result init_pty(TerminalState& state, const TerminalEvents& events, TerminalSize size,
                const std::optional<std::string>& shell_path, const std::optional<std::string>& cwd);
Result init_pty(fw::App& app, TerminalState& state, std::uint16_t rows, std::uint16_t cols,
                const std::optional<std::string>& shell_path, const std::optional<std::string>& cwd);

// All bytes of `data` into the shell's input; null, also with no session.
Result write_pty(TerminalState& state, std::string_view data);

// Null, also with no session or when the resize fails.
Result resize_pty(TerminalState& state, std::uint16_t rows, std::uint16_t cols);

// The page has written one chunk of `session` into its emulator; null.
Result ack_pty(TerminalState& state, std::uint64_t session);

}  // namespace calvenor::terminal
