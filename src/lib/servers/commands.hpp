#pragma once
// The servers' commands and the handlers the shell installs.
#include "framework/command.hpp"

#include <optional>
#include <string>

namespace calvenor::servers {

// Toggles: closes the server's window when it is open, else starts the
// server, waits for it and opens its window. Answer null on success.
fw::Later open_opencode(const fw::Call& call);
fw::Later open_silly_tavern(const fw::Call& call, const std::optional<std::string>& st_path_setting);

// A server window destroyed, however it was closed: its server is stopped.
void on_server_window_destroyed(fw::App& app, fw::Window& window, const fw::WindowEvent& ev);
// The exit event: the OpenCode server, then the SillyTavern server.
void on_exit(fw::App& app);

}  // namespace calvenor::servers
