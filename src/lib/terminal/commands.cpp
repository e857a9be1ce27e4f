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

// The bridge's parser gives small whole numbers as signed integers.
std::expected<std::uint64_t, std::string> read_session(const fw::json& v) {
  if (v.is_number_unsigned()) return v.get<std::uint64_t>();
  if (v.is_number_integer() && v.get<std::int64_t>() >= 0) return std::uint64_t(v.get<std::int64_t>());
  return std::unexpected(fw::describe_unexpected(v, "u64"));
}

}  // namespace calvenor::terminal
