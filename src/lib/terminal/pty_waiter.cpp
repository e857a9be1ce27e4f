#include "terminal/pty_waiter.hpp"

#include "framework/posix/process_tree.hpp"

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

namespace calvenor::terminal {
namespace {

// What is still attached to the shell's terminal: its session, not the shell.
constexpr fw::posix::TreeScope kSessionOnly{.leader = false, .descendants = false};

}  // namespace

void wait_for_shell(pid_t shell, std::uint64_t session, TerminalEvents events) {
  // Waited for but not yet reaped: while the shell is a zombie its pid, and
  // so its session id, cannot be given to another process.
  siginfo_t info{};
  while (::waitid(P_PID, id_t(shell), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  std::puts("Shell process exited!");
  std::fflush(stdout);
  events.exit(session);

  // What the shell left running on its terminal ends with it, as programs
  // attached to a closed terminal do.
  if (fw::posix::signal_session_tree(shell, SIGHUP, kSessionOnly) > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    fw::posix::signal_session_tree(shell, SIGKILL, kSessionOnly);
  }
  while (::waitpid(shell, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace calvenor::terminal
