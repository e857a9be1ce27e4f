/*
 * Starts a program with posix_spawnp, collects its output through two pipes and waits for its end,
 * all under one deadline. run_process reads until both streams are closed and then polls waitpid,
 * because a program can close its output before it exits. While child.pid is set, leaving the
 * function kills the process group and reaps the child, so the pid is set to -1 once there is
 * nothing left to reap. A timeout is an outcome with timed_out set, not an error.
 */
#include "export/pandoc/pandoc_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <thread>

#include "framework/posix/os_error.hpp"
#include "framework/posix/unique_fd.hpp"

extern char** environ;

namespace calvenor::pandoc {

namespace {

using clock = std::chrono::steady_clock;

struct Pipe {
  fw::posix::unique_fd read_end, write_end;
};

std::expected<std::unique_ptr<Pipe>, std::string> make_pipe() {
  int fds[2];
  // O_CLOEXEC keeps these descriptors out of programs that other threads start; a stray copy of a
  // write end would hold back end-of-file.
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(fw::posix::os_error_text(errno));
  auto p = std::make_unique<Pipe>();
  p->read_end.reset(fds[0]);
  p->write_end.reset(fds[1]);
  return p;
}

struct SpawnActions {
  posix_spawn_file_actions_t value;
  SpawnActions() { posix_spawn_file_actions_init(&value); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&value); }
};

struct SpawnAttributes {
  posix_spawnattr_t value;
  SpawnAttributes() { posix_spawnattr_init(&value); }
  ~SpawnAttributes() { posix_spawnattr_destroy(&value); }
};

// Reaps the child unless told it has been reaped; a child left behind by an
// early return is killed rather than left as a zombie or a stray process.
struct Child {
  pid_t pid = -1;
  ~Child() {
    if (pid > 0) {
      ::kill(-pid, SIGKILL);
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }
};

// Gives poll its timeout, at most one second: 2500 ms left gives 1000, 300 ms left gives 300. Past
// the deadline it is 0, since poll takes a negative timeout as waiting without end.
int remaining_ms(clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now()).count();
  if (left <= 0) return 0;
  return left > 1000 ? 1000 : static_cast<int>(left);
}

}  // namespace

std::expected<ProcessOutcome, std::string> run_process(const std::string& program,
                                                       const std::vector<std::string>& arguments,
                                                       std::chrono::milliseconds time_limit,
                                                       bool keep_standard_output) {
  auto out = make_pipe();
  if (!out) return std::unexpected(out.error());
  auto err = make_pipe();
  if (!err) return std::unexpected(err.error());

  SpawnActions actions;
  posix_spawn_file_actions_addopen(&actions.value, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 do not carry close-on-exec, so they stay open in the program while the
  // original pipe ends close.
  posix_spawn_file_actions_adddup2(&actions.value, (*out)->write_end.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions.value, (*err)->write_end.get(), STDERR_FILENO);

  // Own process group, so a hung run can be stopped with whatever it started;
  // default signal dispositions and an empty mask, whatever this thread has.
  SpawnAttributes attributes;
  sigset_t no_signals, default_signals;
  sigemptyset(&no_signals);
  sigemptyset(&default_signals);
  // An ignored signal stays ignored across exec, so SIGPIPE is reset by name.
  sigaddset(&default_signals, SIGPIPE);
  posix_spawnattr_setflags(&attributes.value, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // Zero makes the child's pid the group id, which lets the destructor of Child signal the group
  // as -pid.
  posix_spawnattr_setpgroup(&attributes.value, 0);
  posix_spawnattr_setsigmask(&attributes.value, &no_signals);
  posix_spawnattr_setsigdefault(&attributes.value, &default_signals);

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  Child child;
  if (const int rc = ::posix_spawnp(&child.pid, program.c_str(), &actions.value, &attributes.value, argv.data(), environ);
      rc != 0) {
    // posix_spawnp returns its error instead of setting errno, and leaves the pid unspecified on
    // failure; the reset keeps the destructor from signalling a random process.
    child.pid = -1;
    return std::unexpected(fw::posix::os_error_text(rc));
  }
  (*out)->write_end.reset();
  (*err)->write_end.reset();

  ProcessOutcome outcome;
  const auto deadline = clock::now() + time_limit;
  std::array<pollfd, 2> fds{pollfd{(*out)->read_end.get(), POLLIN, 0}, pollfd{(*err)->read_end.get(), POLLIN, 0}};
  // A stream without a sink is still read, as a program blocked on a full pipe would not finish.
  std::array<std::string*, 2> sinks{keep_standard_output ? &outcome.standard_output : nullptr,
                                    &outcome.standard_error};
  char buffer[65536];
  int open_streams = 2;
  // End-of-file needs every copy of a write end closed, which is why the parent has dropped its
  // own. A background process that inherited one keeps this loop running up to the deadline.
  while (open_streams > 0) {
    if (clock::now() >= deadline) {
      outcome.timed_out = true;
      return outcome;  // Child's destructor kills the group and reaps it
    }
    const int ready = ::poll(fds.data(), fds.size(), remaining_ms(deadline));
    if (ready < 0 && errno != EINTR) return std::unexpected(fw::posix::os_error_text(errno));
    // After a timeout or an interrupted poll, ready is not positive and the streams are left
    // alone.
    for (std::size_t i = 0; i < fds.size() && ready > 0; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        if (sinks[i]) sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        // poll skips negative descriptors, so a finished stream no longer wakes the loop.
        fds[i].fd = -1;  // the Pipe still owns and closes it
        --open_streams;
      }
    }
  }

  // Both streams closed; the program may still linger, within the same limit.
  int status = 0;
  for (;;) {
    // WNOHANG returns at once, leaving room for the deadline test between tries.
    const pid_t r = ::waitpid(child.pid, &status, WNOHANG);
    if (r == child.pid) break;
    if (r < 0 && errno != EINTR) {
      child.pid = -1;
      return std::unexpected(fw::posix::os_error_text(errno));
    }
    if (clock::now() >= deadline) {
      outcome.timed_out = true;
      return outcome;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Already reaped: the system may reuse this pid, so the destructor must not signal it.
  child.pid = -1;
  // The exit code has meaning only after a normal exit; death by a signal counts as failure.
  outcome.exited_zero = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return outcome;
}

}  // namespace calvenor::pandoc
