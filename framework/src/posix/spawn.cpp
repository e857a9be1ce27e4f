/*
 * Starts a program as the leader of a new session and reports whether the exec itself worked.
 * spawn_session builds the pointer arrays and a report pipe, then forks, and run_child sets up
 * signals, terminal and descriptors before the exec. The pipe closes on exec, so end of file means
 * success, while a failed step sends its errno through it.
 */
#include "framework/posix/spawn.hpp"

#include "framework/posix/unique_fd.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace fw::posix {
namespace {

struct ChildPlan {
  const char* path;
  char* const* argv;
  char* const* envp;
  const char* cwd;
  bool cwd_required;
  int tty, out, err, report;
};

// Between fork and exec: async-signal-safe calls only.
[[noreturn]] void run_child(const ChildPlan& p) {
  // Blocked and ignored signals survive an exec, so the mask and the dispositions are both reset.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &dfl, nullptr);

  // Only a session leader without a controlling terminal can take one, so this precedes TIOCSCTTY.
  if (setsid() < 0) goto fail;
  if (p.tty >= 0) {
    if (ioctl(p.tty, TIOCSCTTY, 0) < 0) goto fail;
    if (dup2(p.tty, 0) < 0 || dup2(p.tty, 1) < 0 || dup2(p.tty, 2) < 0) goto fail;
  }
  // Done after the terminal, so a separate stdout or stderr replaces it on that descriptor alone.
  if (p.out >= 0 && dup2(p.out, 1) < 0) goto fail;
  if (p.err >= 0 && dup2(p.err, 2) < 0) goto fail;
  if (*p.cwd && chdir(p.cwd) != 0 && p.cwd_required) goto fail;
  // Every other descriptor of this process stays behind; the report pipe
  // closes with the exec.
  if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
    for (int fd = 3; fd < 65536; ++fd)
      if (fd != p.report) close(fd);
  execve(p.path, p.argv, p.envp);
fail:
  const int e = errno;
  (void)!write(p.report, &e, sizeof e);
  _exit(127);
}

// The pointers borrow from v, which must stay alive and unchanged while they are used; execve
// needs the closing null.
std::vector<char*> pointers(const std::vector<std::string>& v) {
  std::vector<char*> out;
  for (const auto& s : v) out.push_back(const_cast<char*>(s.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

std::vector<std::string> current_environment() {
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
  return out;
}

std::expected<pid_t, SpawnFailure> spawn_session(const SessionSpawn& spec) {
  // Everything the child needs is made here: it may not allocate.
  auto argv = pointers(spec.argv);
  auto envp = pointers(spec.env);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return std::unexpected(SpawnFailure{errno, false});
  unique_fd report_read(report[0]);
  unique_fd report_write(report[1]);
  const ChildPlan plan{spec.path.c_str(), argv.data(), envp.data(), spec.cwd.c_str(), spec.cwd_required,
                       spec.tty,          spec.stdout_fd, spec.stderr_fd, report_write.get()};
  const pid_t pid = ::fork();
  if (pid < 0) return std::unexpected(SpawnFailure{errno, false});
  if (pid == 0) run_child(plan);

  // While the parent held its own write end, the read below would never see end of file.
  report_write.reset();
  int child_error = 0;
  ssize_t n;
  while ((n = ::read(report_read.get(), &child_error, sizeof child_error)) < 0 && errno == EINTR) {
  }
  // The child is exiting with 127, so it is reaped here and leaves no zombie.
  if (n > 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return std::unexpected(SpawnFailure{child_error, true});
  }
  return pid;
}

}  // namespace fw::posix
