#pragma once
// A new pseudo-terminal of a given size with a program started on it as the
// leader of its own session, the terminal its controlling one.
#include "framework/posix/unique_fd.hpp"
#include "terminal/shell_command.hpp"

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <string>

namespace calvenor::terminal {

struct TerminalSize {
  std::uint16_t rows = 24;
  std::uint16_t cols = 80;
};

struct SpawnedShell {
  fw::posix::unique_fd master;  // close-on-exec
  pid_t pid = -1;
};

// Errors: "{message} (os error N)" when the pseudo-terminal cannot be made;
// "execve `{program}` in cwd `{folder}` failed: {message} (os error N)" when
// the program cannot be started (the child is reaped then).
std::expected<SpawnedShell, std::string> spawn_on_pty(const ShellCommand& command, TerminalSize size);

// TIOCSWINSZ; the kernel tells the foreground programs (SIGWINCH).
bool set_terminal_size(int master_fd, TerminalSize size);

}  // namespace calvenor::terminal
