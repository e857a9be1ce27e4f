#pragma once
// The two managed states: each a slot holding at most one started server.
#include "framework/guarded.hpp"
#include "servers/server_child.hpp"

#include <optional>

namespace calvenor::servers {

struct ServerSlot {
  std::optional<ServerChild> child;
  // Set at exit, once the child is taken: a launch still under way stores
  // nothing after that and stops what it started.
  bool closed = false;
};

struct OpenCodeProcess {
  fw::Guarded<ServerSlot> slot;
};
struct SillyTavernProcess {
  fw::Guarded<ServerSlot> slot;
};

}  // namespace calvenor::servers
