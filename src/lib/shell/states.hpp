#pragma once
// The application's managed states: each one value behind its own lock.
#include "framework/guarded.hpp"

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

// The terminal session's pseudo-console: the writer and the master, each in
// its own shared slot so a write never waits on a resize.
struct PtyWriter {
  int fd = -1;
};
struct PtyMaster {
  int fd = -1;
  pid_t child = -1;
};
struct TerminalState {
  std::shared_ptr<fw::Guarded<std::optional<PtyWriter>>> writer =
      std::make_shared<fw::Guarded<std::optional<PtyWriter>>>();
  std::shared_ptr<fw::Guarded<std::optional<PtyMaster>>> master =
      std::make_shared<fw::Guarded<std::optional<PtyMaster>>>();
};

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
