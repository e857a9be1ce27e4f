/*
 * Builds the launch failure texts, turning a raw wait status into an exit code or a signal number.
 */
#include "servers/launch_texts.hpp"

#include <sys/wait.h>

#include <fmt/format.h>

namespace calvenor::servers {

std::string start_failed(std::string_view message) { return fmt::format("{}{}", kStartFailed, message); }

std::string ended_early(std::string_view program, std::string_view command, int status) {
  // The shell's two special codes are tested before the general exit case, which would otherwise
  // take them too.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
    return start_failed(fmt::format("{}: command not found (exit status 127)", program));
  if (WIFEXITED(status) && WEXITSTATUS(status) == 126)
    return start_failed(fmt::format("{}: cannot be run (exit status 126)", program));
  if (WIFEXITED(status))
    return start_failed(fmt::format("`{}` ended before it served (exit status {})", command, WEXITSTATUS(status)));
  // Not a normal exit, so the status carries a signal: 9 reads as "signal 9".
  return start_failed(fmt::format("`{}` ended before it served (signal {})", command, WTERMSIG(status)));
}

}  // namespace calvenor::servers
