#pragma once
// The application's managed states: each one value behind its own lock.
#include "common/broken_lock.hpp"
#include "framework/guarded.hpp"
#include "servers/server_slots.hpp"
#include "terminal/terminal_state.hpp"

#include <memory>
#include <optional>
#include <string>

namespace calvenor::shell {

using calvenor::kBrokenLock;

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

// The companion servers' slots live with the servers.
using servers::OpenCodeProcess;
using servers::SillyTavernProcess;

}  // namespace calvenor::shell
