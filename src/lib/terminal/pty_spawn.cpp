#include "terminal/pty_spawn.hpp"

#include "common/debug_quote.hpp"
#include "framework/posix/os_error.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace calvenor::terminal {
namespace {

using fw::posix::os_error_text;
using fw::posix::unique_fd;

std::unexpected<std::string> os_failure() { return std::unexpected(os_error_text(errno)); }

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void run_child(int slave, int report, const char* path, char* const* argv, char* const* envp,
                            const char* cwd) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &dfl, nullptr);

  if (setsid() < 0 || ioctl(slave, TIOCSCTTY, 0) < 0) goto fail;
  if (dup2(slave, 0) < 0 || dup2(slave, 1) < 0 || dup2(slave, 2) < 0) goto fail;
  if (*cwd) (void)!chdir(cwd);
  // Every other descriptor of this process stays behind; the error pipe
  // closes with the exec too.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
    for (int fd = 3; fd < 65536; ++fd)
      if (fd != report) close(fd);
  execve(path, argv, envp);
fail:
  const int e = errno;
  (void)!write(report, &e, sizeof e);
  _exit(127);
}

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
  unique_fd slave(::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!slave) return os_failure();
  if (!set_terminal_size(master.get(), size)) return os_failure();

  // Everything the child needs is made here: it may not allocate.
  std::vector<char*> argv{const_cast<char*>(command.program.c_str()), nullptr};
  std::vector<char*> envp;
  for (const auto& e : command.env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return os_failure();
  unique_fd report_read(report[0]);
  unique_fd report_write(report[1]);

  const pid_t pid = ::fork();
  if (pid < 0) return os_failure();
  if (pid == 0)
    run_child(slave.get(), report_write.get(), command.path.c_str(), argv.data(), envp.data(), command.cwd.c_str());

  report_write.reset();
  slave.reset();
  int child_error = 0;
  ssize_t n;
  while ((n = ::read(report_read.get(), &child_error, sizeof child_error)) < 0 && errno == EINTR) {
  }
  if (n > 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return std::unexpected(exec_failure(command, child_error));
  }
  return SpawnedShell{std::move(master), pid};
}

}  // namespace calvenor::terminal
