/*
 * Starts a shell command as a session leader and follows it through a pidfd. start_server returns
 * the pid and descriptor as a ServerChild; watch() gives a waiting launch its own duplicate, on
 * which ended() looks for the exit without consuming it.
 */
#include "servers/server_child.hpp"

#include "framework/posix/os_error.hpp"
#include "framework/posix/spawn.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>

namespace calvenor::servers {

using fw::posix::os_error_text;
using fw::posix::unique_fd;

namespace {

// glibc 2.36's <sys/pidfd.h> declares it without C linkage.
int open_pidfd(pid_t pid) { return int(::syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

std::optional<int> ExitWatch::ended(std::chrono::milliseconds timeout) const {
  // A pidfd becomes readable when its process ends.
  pollfd p{fd_.get(), POLLIN, 0};
  int n;
  while ((n = ::poll(&p, 1, int(timeout.count()))) < 0 && errno == EINTR) {
  }
  if (n <= 0) return std::nullopt;
  siginfo_t info{};
  // WNOWAIT leaves the child unreaped, so its pid stays reserved and a later wait can still
  // collect it. With WNOHANG, a zero si_pid means no exit was found.
  if (::waitid(P_PIDFD, id_t(fd_.get()), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0)
    return std::nullopt;
  // waitid reports the code or signal by itself, so the classic wait status is rebuilt for the W*
  // macros: exit 127 becomes 127 << 8 = 32512, signal 9 stays 9.
  return info.si_code == CLD_EXITED ? W_EXITCODE(info.si_status, 0) : info.si_status;
}

std::expected<ExitWatch, std::string> ServerChild::watch() const {
  unique_fd fd(::fcntl(pidfd_.get(), F_DUPFD_CLOEXEC, 0));
  if (!fd) return std::unexpected(os_error_text(errno));
  return ExitWatch(pid_, std::move(fd));
}

std::expected<ServerChild, std::string> start_server(const ServerCommand& command) {
  // Stays open until this function returns, so the spawn can still use it.
  unique_fd null(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (!null) return std::unexpected(os_error_text(errno));
  fw::posix::SessionSpawn spec;
  spec.path = "/bin/sh";
  spec.argv = {"sh", "-c", command.shell_text};
  spec.env = fw::posix::current_environment();
  spec.cwd = command.cwd;
  spec.stdout_fd = null.get();
  spec.stderr_fd = null.get();
  auto pid = fw::posix::spawn_session(spec);
  if (!pid) return std::unexpected(os_error_text(pid.error().error));
  unique_fd pidfd(open_pidfd(*pid));
  // The negative pid signals the whole process group the new leader heads. errno is saved before
  // kill and waitpid can change it.
  if (!pidfd) {
    // Without a pidfd it cannot be watched; it is new and unreaped, so its
    // pid is still its own.
    const int e = errno;
    ::kill(-*pid, SIGKILL);
    ::waitpid(*pid, nullptr, 0);
    return std::unexpected(os_error_text(e));
  }
  return ServerChild(*pid, std::move(pidfd));
}

}  // namespace calvenor::servers
