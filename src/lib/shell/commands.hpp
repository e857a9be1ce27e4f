#pragma once
// Command bodies owned by the shell and the glue to other subsystems. Each
// reads its arguments in order and answers the invocation once.
#include "framework/app.hpp"
#include "framework/args.hpp"

namespace calvenor::shell {

using Body = void (*)(fw::App&, const fw::Invocation&);

// Answers with a value or an error text.
void answer(const fw::Invocation& inv, const std::expected<fw::json, std::string>& r);

// Hand-off
void cmd_get_initial_file(fw::App&, const fw::Invocation&);
void cmd_get_second_instance_file(fw::App&, const fw::Invocation&);
void cmd_get_mac_file_event(fw::App&, const fw::Invocation&);
// Window commands
void cmd_set_simple_fullscreen(fw::App&, const fw::Invocation&);
void cmd_open_in_browser(fw::App&, const fw::Invocation&);
void cmd_force_close_app(fw::App&, const fw::Invocation&);
void cmd_toggle_devtools(fw::App&, const fw::Invocation&);
// Window openers
void cmd_open_settings_window(fw::App&, const fw::Invocation&);
void cmd_open_shortcut(fw::App&, const fw::Invocation&);
void cmd_open_ai_chat(fw::App&, const fw::Invocation&);
void cmd_open_export_window(fw::App&, const fw::Invocation&);
void cmd_open_preview_window(fw::App&, const fw::Invocation&);
void cmd_open_markdown_preview(fw::App&, const fw::Invocation&);
void cmd_open_idea_processor(fw::App&, const fw::Invocation&);
void cmd_open_terminal_window(fw::App&, const fw::Invocation&);
// Documents
void cmd_read_file(fw::App&, const fw::Invocation&);
void cmd_write_file(fw::App&, const fw::Invocation&);
void cmd_force_save_file(fw::App&, const fw::Invocation&);
void cmd_read_binary_file(fw::App&, const fw::Invocation&);
void cmd_list_files(fw::App&, const fw::Invocation&);
// Settings
void cmd_get_system_fonts(fw::App&, const fw::Invocation&);
// Export
void cmd_export_epub(fw::App&, const fw::Invocation&);
void cmd_export_with_pandoc(fw::App&, const fw::Invocation&);
// Terminal
void cmd_init_pty(fw::App&, const fw::Invocation&);
void cmd_write_pty(fw::App&, const fw::Invocation&);
void cmd_resize_pty(fw::App&, const fw::Invocation&);
void cmd_ack_pty(fw::App&, const fw::Invocation&);
// Companion servers
void cmd_open_opencode(fw::App&, const fw::Invocation&);
void cmd_open_silly_tavern(fw::App&, const fw::Invocation&);

}  // namespace calvenor::shell
