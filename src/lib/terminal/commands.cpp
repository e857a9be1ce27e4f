/*
 * Ties the terminal's commands to the session functions: each command fetches the calling app's
 * TerminalState, hands its arguments on unchanged and returns the result as it comes. Only
 * init_pty_command passes the app as well, since the new session's events are made from it.
 */
#include "terminal/commands.hpp"

#include "framework/args.hpp"

namespace calvenor::terminal {

Result init_pty_command(const fw::Call& call, std::uint16_t rows, std::uint16_t cols,
                        const std::optional<std::string>& shell_path, const std::optional<std::string>& cwd) {
  return init_pty(call.app, call.app.state<TerminalState>(), rows, cols, shell_path, cwd);
}

Result write_pty_command(const fw::Call& call, std::string_view data) {
  return write_pty(call.app.state<TerminalState>(), data);
}

Result resize_pty_command(const fw::Call& call, std::uint16_t rows, std::uint16_t cols) {
  return resize_pty(call.app.state<TerminalState>(), rows, cols);
}

Result ack_pty_command(const fw::Call& call, std::uint64_t session) {
  return ack_pty(call.app.state<TerminalState>(), session);
}

std::expected<std::uint64_t, std::string> read_session(const fw::json& v) { return fw::read_count(v, "u64"); }

}  // namespace calvenor::terminal
