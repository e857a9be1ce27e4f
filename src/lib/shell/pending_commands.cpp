// Commands whose subsystems are not part of this build yet. They read their
// arguments like the finished ones, then say what is missing.
#include "shell/commands.hpp"

namespace calvenor::shell {
namespace {

std::unexpected<std::string> unavailable(const char* what) {
  return std::unexpected(std::string(what) + " is not available in this build");
}

}  // namespace

Reply init_pty(std::uint16_t, std::uint16_t, const std::optional<std::string>&, const std::optional<std::string>&) {
  return unavailable("the terminal");
}
Reply write_pty(std::string_view) { return unavailable("the terminal"); }
Reply resize_pty(std::uint16_t, std::uint16_t) { return unavailable("the terminal"); }
Reply open_opencode() { return unavailable("the OpenCode server"); }
Reply open_silly_tavern(const std::optional<std::string>&) { return unavailable("the SillyTavern server"); }

}  // namespace calvenor::shell
