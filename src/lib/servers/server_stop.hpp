#pragma once
// Stopping a server with everything it started: the members of its session
// and their descendants get SIGTERM, and what is still there after a grace
// period gets SIGKILL. Nothing here waits on the caller's thread for long.
#include "servers/server_child.hpp"

#include <chrono>
#include <vector>

namespace calvenor::servers {

inline constexpr std::chrono::milliseconds kStopGrace{2000};
inline constexpr std::chrono::milliseconds kExitBound{500};

// SIGTERM now; the grace, the SIGKILL and the reaping on a thread of its own.
void stop_server(ServerChild child, std::chrono::milliseconds grace = kStopGrace);

// At program exit, for the held children and for every stop still in its
// grace period: SIGTERM, a wait of at most `bound` for the trees to end,
// then SIGKILL to what is left.
void stop_servers_at_exit(std::vector<ServerChild> children, std::chrono::milliseconds bound = kExitBound);

}  // namespace calvenor::servers
