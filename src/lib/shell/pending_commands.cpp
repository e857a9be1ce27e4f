// Commands whose subsystems are not part of this build yet: they read their
// arguments like the finished ones, then say what is missing.
#include "shell/commands.hpp"

namespace calvenor::shell {
namespace {

std::unexpected<std::string> unavailable(const char* what) {
  return std::unexpected(std::string(what) + " is not available in this build");
}

}  // namespace

Reply open_opencode() { return unavailable("the OpenCode server"); }
Reply open_silly_tavern(const std::optional<std::string>&) { return unavailable("the SillyTavern server"); }

}  // namespace calvenor::shell
