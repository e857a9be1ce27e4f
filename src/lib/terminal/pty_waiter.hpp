#pragma once
// The session's child waiter: waits for the shell to end, says so, ends what
// is left of the shell's session and reaps the shell.
#include "terminal/terminal_events.hpp"

#include <sys/types.h>

#include <cstdint>

namespace calvenor::terminal {

// Prints "Shell process exited!" when the wait returns, then sends
// `terminal-exit`. No zombie is left.
void wait_for_shell(pid_t shell, std::uint64_t session, TerminalEvents events);

}  // namespace calvenor::terminal
