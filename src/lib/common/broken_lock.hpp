#pragma once

namespace calvenor {

// Text answered when a command meets a lock left broken by a failed holder.
inline constexpr const char* kBrokenLock = "internal error: a managed state was left broken by a failed command";

}  // namespace calvenor
