/*
 * Opens a pseudo-terminal pair, sets its size, hands the slave end to the spawn as the child's
 * terminal and returns the master end with the pid. Each step needs the one before it, and the
 * first that fails ends the call with its error as text. Both descriptors are owned by locals, so
 * an early return closes what was opened.
 */
#include "terminal/pty_spawn.hpp"

#include "common/debug_quote.hpp"
#include "framework/posix/os_error.hpp"
#include "framework/posix/spawn.hpp"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace calvenor::terminal {
namespace {

using fw::posix::os_error_text;
using fw::posix::unique_fd;

// errno is read while the return value is built, before the caller's descriptors close and could
// change it.
std::unexpected<std::string> os_failure() { return std::unexpected(os_error_text(errno)); }

std::string exec_failure(const ShellCommand& c, int error) {
  return "execve `" + debug_quoted(c.program) + "` in cwd `Some(" + debug_quoted(c.cwd) + ")` failed: " +
         os_error_text(error);
}

}  // namespace

bool set_terminal_size(int master_fd, TerminalSize size) {
  winsize ws{};
  ws.ws_row = size.rows;
  ws.ws_col = size.cols;
  return ::ioctl(master_fd, TIOCSWINSZ, &ws) == 0;
}

std::expected<SpawnedShell, std::string> spawn_on_pty(const ShellCommand& command, TerminalSize size) {
  unique_fd master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master) return os_failure();
  if (::grantpt(master.get()) != 0 || ::unlockpt(master.get()) != 0) return os_failure();
  char name[128];
  if (::ptsname_r(master.get(), name, sizeof name) != 0) return os_failure();
  // This process's slave closes on return; left open, it would keep the master from seeing a
  // hangup once the shell's side is gone.
  unique_fd slave(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!slave) return os_failure();
  // Sized before the spawn, so the program's first look at the terminal finds these rows and
  // columns.
  if (!set_terminal_size(master.get(), size)) return os_failure();

  fw::posix::SessionSpawn spec;
  spec.path = command.path;
  spec.argv = {command.program};
  spec.env = command.env;
  spec.cwd = command.cwd;
  spec.cwd_required = false;  // a start folder that is gone leaves the shell in ours
  spec.tty = slave.get();
  auto pid = fw::posix::spawn_session(spec);
  if (!pid) {
    if (!pid.error().in_child) return std::unexpected(os_error_text(pid.error().error));
    return std::unexpected(exec_failure(command, pid.error().error));
  }
  return SpawnedShell{std::move(master), *pid};
}

}  // namespace calvenor::terminal
