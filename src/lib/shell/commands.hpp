#pragma once
// The commands the shell owns: the start-up hand-off, window commands, the
// window toggles.
#include "framework/command.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace calvenor::shell {

using fw::Reply;

// The application's command table (command_table.cpp).
std::span<const fw::Command> commands();

// Each hands out its slot's path once, then null.
Reply get_initial_file(const fw::Call& call);
Reply get_second_instance_file(const fw::Call& call);
Reply get_mac_file_event(const fw::Call& call);

Reply set_simple_fullscreen(const fw::Call& call, bool enable);
Reply open_in_browser(const std::string& path);
fw::Later force_close_app(const fw::Call& call);
Reply toggle_devtools(const fw::Call& call);

// Closes the declared window `label` when it is open, else opens it; always null.
fw::Handler toggles(std::string label);

}  // namespace calvenor::shell
