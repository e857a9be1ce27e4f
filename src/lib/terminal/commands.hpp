#pragma once
// The terminal's rows of the command table: the calling app's state and
// events, then the session functions of pty_commands.hpp.
#include "framework/command.hpp"
#include "terminal/pty_commands.hpp"

namespace calvenor::terminal {

Result init_pty_command(const fw::Call& call, std::uint16_t rows, std::uint16_t cols,
                        const std::optional<std::string>& shell_path, const std::optional<std::string>& cwd);
Result write_pty_command(const fw::Call& call, std::string_view data);
Result resize_pty_command(const fw::Call& call, std::uint16_t rows, std::uint16_t cols);
Result ack_pty_command(const fw::Call& call, std::uint64_t session);

// A session number as init_pty answered it.
std::expected<std::uint64_t, std::string> read_session(const fw::json& v);

}  // namespace calvenor::terminal
