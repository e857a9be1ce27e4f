// Commands whose subsystems are not part of this build yet. They read their
// arguments like the finished ones, then say what is missing.
#include "shell/commands.hpp"

namespace calvenor::shell {
namespace {

void unavailable(const fw::Invocation& inv, const char* what) {
  inv.reject(std::string(what) + " is not available in this build");
}

}  // namespace

void cmd_init_pty(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  if (fw::read_args(inv, a.u16("rows"), a.u16("cols"), a.optional_text("shellPath"), a.optional_text("cwd")))
    unavailable(inv, "the terminal");
}
void cmd_write_pty(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  if (fw::read_args(inv, a.text_view("data"))) unavailable(inv, "the terminal");
}
void cmd_resize_pty(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  if (fw::read_args(inv, a.u16("rows"), a.u16("cols"))) unavailable(inv, "the terminal");
}
void cmd_open_opencode(fw::App&, const fw::Invocation& inv) { unavailable(inv, "the OpenCode server"); }
void cmd_open_silly_tavern(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  if (fw::read_args(inv, a.optional_text("stPathSetting"))) unavailable(inv, "the SillyTavern server");
}

}  // namespace calvenor::shell
