#pragma once
// The two servers' fixed command texts.
#include "servers/server_child.hpp"

#include <cstdint>

namespace calvenor::servers {

inline constexpr std::uint16_t kOpenCodePort = 4096;
inline constexpr std::uint16_t kSillyTavernPort = 8000;

ServerCommand opencode_command();
// The folder goes in as the working directory, never into the text.
ServerCommand silly_tavern_command(std::string folder);

}  // namespace calvenor::servers
