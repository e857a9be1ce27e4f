#pragma once
// The one terminal session's managed state: the writer into the shell's
// input and the pseudo-terminal's master, each in its own shared slot.
#include "framework/posix/unique_fd.hpp"
#include "framework/guarded.hpp"
#include "terminal/output_gate.hpp"

#include <memory>
#include <optional>

namespace calvenor::terminal {

struct PtyWriter {
  fw::posix::unique_fd fd;
};

// Releasing the master closes the session: the reader thread, which holds
// the last other descriptor of the pseudo-terminal, is told to let go, and
// the shell's side then hangs up.
struct PtyMaster {
  fw::posix::unique_fd fd;
  std::shared_ptr<OutputGate> gate;

  PtyMaster(fw::posix::unique_fd f, std::shared_ptr<OutputGate> g) : fd(std::move(f)), gate(std::move(g)) {}
  PtyMaster(PtyMaster&&) noexcept = default;
  PtyMaster& operator=(PtyMaster&&) = delete;
  ~PtyMaster() {
    if (gate) gate->close();
  }
};

template <class T>
using Slot = std::shared_ptr<fw::Guarded<std::optional<T>>>;

struct TerminalState {
  Slot<PtyWriter> writer = std::make_shared<fw::Guarded<std::optional<PtyWriter>>>();
  Slot<PtyMaster> master = std::make_shared<fw::Guarded<std::optional<PtyMaster>>>();
};

}  // namespace calvenor::terminal
