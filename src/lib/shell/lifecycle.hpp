#pragma once
// The handlers the assembly installs.
#include "framework/app.hpp"

namespace calvenor::shell {

// Sent to every window when the system asks the main window to close; the
// main page answers it with its close procedure.
inline constexpr const char* kAskBeforeCloseEvent = "main-window-close-requested";

// Sent to every window when the window manager asks the idea board to close;
// the board page answers it with its own close procedure.
inline constexpr const char* kBoardCloseRequestEvent = "idea-window-close-requested";

std::expected<void, std::string> setup_app(fw::App& app);
void on_second_instance(fw::App& app, std::vector<std::string> argv, std::string cwd);
void on_main_close_requested(fw::App& app, fw::Window& window, const fw::WindowEvent& ev);
void on_board_close_requested(fw::App& app, fw::Window& window, const fw::WindowEvent& ev);
void on_server_window_destroyed(fw::App& app, fw::Window& window, const fw::WindowEvent& ev);
void on_run_event(fw::App& app, const fw::RunEvent& ev);

// The argument list as one line: ["a", "b \"c\""].
std::string debug_list(const std::vector<std::string>& argv);

}  // namespace calvenor::shell
