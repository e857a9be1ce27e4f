#pragma once
// The application's managed states: each one value behind its own lock.
#include "framework/guarded.hpp"
#include "terminal/terminal_state.hpp"

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

namespace calvenor::shell {

struct MacFileBuffer {
  fw::Guarded<std::optional<std::string>> path;
};
struct InitialFile {
  fw::Guarded<std::optional<std::string>> path;
};
struct SecondInstanceFile {
  fw::Guarded<std::optional<std::string>> path;
};

// The terminal session's two slots live with the terminal.
using terminal::TerminalState;

// A companion server's launcher, started in its own process group.
struct ChildProcess {
  pid_t pid = -1;
};
struct OpenCodeProcess {
  fw::Guarded<std::optional<ChildProcess>> child;
};
struct SillyTavernProcess {
  fw::Guarded<std::optional<ChildProcess>> child;
};

// Text answered when a command meets a lock left broken by a failed holder.
inline constexpr const char* kBrokenLock = "internal error: a managed state was left broken by a failed command";

}  // namespace calvenor::shell
