#include "servers/server_command.hpp"

namespace calvenor::servers {

// exec: the shell becomes the server, so the held child is the server itself.
ServerCommand opencode_command() { return {"BROWSER=true exec opencode serve --port 4096", {}}; }

ServerCommand silly_tavern_command(std::string folder) { return {"exec node server.js", std::move(folder)}; }

}  // namespace calvenor::servers
