// The terminal's commands, and those whose subsystems are not part of this
// build yet: they read their arguments like the finished ones, then say what
// is missing.
#include "shell/commands.hpp"
#include "shell/states.hpp"
#include "terminal/pty_commands.hpp"

namespace calvenor::shell {
namespace {

void unavailable(const fw::Invocation& inv, const char* what) {
  inv.reject(std::string(what) + " is not available in this build");
}

// A session number as init_pty answered it.
std::expected<std::uint64_t, std::string> read_session(const fw::json& v) {
  if (!v.is_number_unsigned()) return std::unexpected(fw::describe_unexpected(v, "u64"));
  return v.get<std::uint64_t>();
}

}  // namespace

void cmd_init_pty(fw::App& app, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto args = fw::read_args(inv, a.u16("rows"), a.u16("cols"), a.optional_text("shellPath"), a.optional_text("cwd"));
  if (!args) return;
  const auto& [rows, cols, shell_path, cwd] = *args;
  answer(inv, terminal::init_pty(app, app.state<TerminalState>(), rows, cols, shell_path, cwd));
}
void cmd_write_pty(fw::App& app, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto args = fw::read_args(inv, a.text_view("data"));
  if (args) answer(inv, terminal::write_pty(app.state<TerminalState>(), std::get<0>(*args)));
}
void cmd_resize_pty(fw::App& app, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto args = fw::read_args(inv, a.u16("rows"), a.u16("cols"));
  if (args) answer(inv, terminal::resize_pty(app.state<TerminalState>(), std::get<0>(*args), std::get<1>(*args)));
}
void cmd_ack_pty(fw::App& app, const fw::Invocation& inv) {
  fw::Args a(inv);
  auto args = fw::read_args(inv, a.custom("session", read_session));
  if (args) answer(inv, terminal::ack_pty(app.state<TerminalState>(), std::get<0>(*args)));
}
void cmd_open_opencode(fw::App&, const fw::Invocation& inv) { unavailable(inv, "the OpenCode server"); }
void cmd_open_silly_tavern(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  if (fw::read_args(inv, a.optional_text("stPathSetting"))) unavailable(inv, "the SillyTavern server");
}

}  // namespace calvenor::shell
