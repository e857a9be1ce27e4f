/*
 * Starts, feeds, resizes and replaces the one shell session held in TerminalState. init_pty spawns
 * the shell, fills the writer and master slots, then detaches one thread that reads output and one
 * that waits for the shell; both carry the session number. The other commands take a slot's lock
 * and do nothing when it is empty.
 */
#include "terminal/pty_commands.hpp"

#include "framework/posix/io.hpp"
#include "framework/posix/os_error.hpp"
#include "terminal/pty_reader.hpp"
#include "terminal/pty_waiter.hpp"
#include "terminal/shell_command.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace calvenor::terminal {
namespace {

using fw::posix::unique_fd;

// Incremented before use, so the first session is 1 and a later one gets a new number.
std::atomic<std::uint64_t> last_session{0};

// A lock left broken by a failed holder: nothing sound can follow.
template <class T>
auto lock(Slot<T>& slot) {
  auto l = slot->lock();
  if (!l) {
    std::fprintf(stderr, "%s\n", l.error().what.c_str());
    std::abort();
  }
  // The caller owns the guard: a temporary holds the lock to the end of its statement, a named one
  // to the end of its scope.
  return std::move(*l);
}

std::expected<unique_fd, std::string> duplicate(int fd) {
  unique_fd d(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
  if (!d) return std::unexpected(fw::posix::os_error_text(errno));
  return d;
}

}  // namespace

Result init_pty(TerminalState& state, const TerminalEvents& events, TerminalSize size,
                const std::optional<std::string>& shell_path, const std::optional<std::string>& cwd) {
  // The earlier session goes first, so when the spawn fails both slots are left empty.
  lock(state.writer)->reset();
  lock(state.master)->reset();

  auto shell = spawn_on_pty(make_shell_command(shell_path, cwd), size);
  if (!shell) return std::unexpected(shell.error());
  // Undone on every failure below: the shell's terminal closes and it ends.
  auto abandon = [&](std::string error) {
    ::kill(shell->pid, SIGHUP);
    shell->master.reset();
    // No waiter thread is running on any path that gets here, so the shell must be reaped now or
    // it would stay a zombie.
    while (::waitpid(shell->pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return std::unexpected(std::move(error));
  };
  // Reader, writer and master slot each own a descriptor for the same terminal, so each can be
  // closed separately.
  auto writer = duplicate(shell->master.get());
  if (!writer) return abandon(writer.error());
  auto reader = duplicate(shell->master.get());
  if (!reader) return abandon(reader.error());

  const std::uint64_t session = ++last_session;
  auto gate = std::make_shared<OutputGate>(session);
  lock(state.writer)->emplace(PtyWriter{std::move(*writer)});
  // From here the slot owns the master descriptor, and abandon has none left to close. The failure
  // paths below therefore empty the slots before calling it.
  lock(state.master)->emplace(std::move(shell->master), gate);

  try {
    std::thread(read_output, std::move(*reader), gate, events).detach();
  } catch (const std::system_error& e) {
    lock(state.writer)->reset();
    lock(state.master)->reset();
    return abandon(e.what());
  }
  try {
    std::thread(wait_for_shell, shell->pid, session, events).detach();
  } catch (const std::system_error& e) {
    // The reader ends with the closed gate; the shell is reaped here.
    lock(state.writer)->reset();
    lock(state.master)->reset();
    return abandon(e.what());
  }
  return fw::json(session);
}

Result init_pty(fw::App& app, TerminalState& state, std::uint16_t rows, std::uint16_t cols,
                const std::optional<std::string>& shell_path, const std::optional<std::string>& cwd) {
  return init_pty(state, app_events(app), TerminalSize{rows, cols}, shell_path, cwd);
}

Result write_pty(TerminalState& state, std::string_view data) {
  auto writer = lock(state.writer);
  if (*writer) (void)fw::posix::write_all((*writer)->fd.get(), data);  // a failed write is dropped
  return nullptr;
}

Result resize_pty(TerminalState& state, std::uint16_t rows, std::uint16_t cols) {
  auto master = lock(state.master);
  if (*master) set_terminal_size((*master)->fd.get(), TerminalSize{rows, cols});
  return nullptr;
}

Result ack_pty(TerminalState& state, std::uint64_t session) {
  auto master = lock(state.master);
  // A late acknowledgement from session 3 must not free a place in the window of session 4.
  if (*master && (*master)->gate->session() == session) (*master)->gate->acknowledge();
  return nullptr;
}

}  // namespace calvenor::terminal
