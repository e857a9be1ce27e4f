/*
 * Finds a page's command by name in a constant table and runs its body, either directly on the
 * calling thread or in a spawned task. Each row joins the public description, a name and a thread
 * flag, with the function to run. A second array repeats the descriptions alone for callers that
 * list the commands. The body settles the invocation; the return value says only whether the name
 * was known.
 */
#include "shell/dispatcher.hpp"

#include "shell/commands.hpp"

#include <algorithm>

namespace calvenor::shell {
namespace {

struct Command {
  CommandInfo info;
  Body body;
};

// Names for CommandInfo::main_thread, so that a row shows where its body runs.
constexpr bool kMain = true;
constexpr bool kTask = false;

// The search takes the first row with a given name, so names must be unique.
constexpr Command kCommands[] = {
    {{"get_initial_file", kMain}, cmd_get_initial_file},
    {{"get_second_instance_file", kMain}, cmd_get_second_instance_file},
    {{"get_mac_file_event", kMain}, cmd_get_mac_file_event},
    {{"set_simple_fullscreen", kMain}, cmd_set_simple_fullscreen},
    {{"open_in_browser", kMain}, cmd_open_in_browser},
    {{"force_close_app", kTask}, cmd_force_close_app},
    {{"read_file", kTask}, cmd_read_file},
    {{"write_file", kTask}, cmd_write_file},
    {{"force_save_file", kTask}, cmd_force_save_file},
    {{"read_binary_file", kTask}, cmd_read_binary_file},
    {{"list_files", kTask}, cmd_list_files},
    {{"get_system_fonts", kTask}, cmd_get_system_fonts},
    {{"open_settings_window", kTask}, cmd_open_settings_window},
    {{"open_shortcut", kTask}, cmd_open_shortcut},
    {{"open_ai_chat", kTask}, cmd_open_ai_chat},
    {{"toggle_devtools", kMain}, cmd_toggle_devtools},
    {{"open_export_window", kTask}, cmd_open_export_window},
    {{"open_preview_window", kTask}, cmd_open_preview_window},
    {{"open_markdown_preview", kTask}, cmd_open_markdown_preview},
    {{"export_epub", kTask}, cmd_export_epub},
    {{"export_with_pandoc", kTask}, cmd_export_with_pandoc},
    {{"open_idea_processor", kTask}, cmd_open_idea_processor},
    {{"init_pty", kMain}, cmd_init_pty},
    {{"write_pty", kMain}, cmd_write_pty},
    {{"resize_pty", kMain}, cmd_resize_pty},
    {{"ack_pty", kMain}, cmd_ack_pty},
    {{"open_terminal_window", kTask}, cmd_open_terminal_window},
    {{"open_opencode", kTask}, cmd_open_opencode},
    {{"open_silly_tavern", kTask}, cmd_open_silly_tavern},
};

// A span needs its elements side by side, and in kCommands the bodies lie between the
// descriptions, so they are copied out by index.
const CommandInfo kInfos[] = {
#define X(i) kCommands[i].info
    X(0),  X(1),  X(2),  X(3),  X(4),  X(5),  X(6),  X(7),  X(8),  X(9),  X(10), X(11), X(12), X(13),
    X(14), X(15), X(16), X(17), X(18), X(19), X(20), X(21), X(22), X(23), X(24), X(25), X(26), X(27), X(28),
#undef X
};
// A thirtieth row stops the build here. The list above then needs X(29) too, or command_table()
// would leave the new command out.
static_assert(std::size(kCommands) == 29);

}  // namespace

// The array has static storage, so the span stays valid for the whole run.
std::span<const CommandInfo> command_table() { return kInfos; }

bool dispatch_command(fw::App& app, fw::Invocation inv) {
  // The whole name, byte for byte: no case folding, no trimming.
  auto it = std::find_if(std::begin(kCommands), std::end(kCommands),
                         [&](const Command& c) { return c.info.name == inv.name(); });
  // No body has run at this point; what happens to an unknown name is up to the caller.
  if (it == std::end(kCommands)) return false;
  if (it->info.main_thread) {
    // There is no switch of thread, so dispatch_command must itself be called on the main thread,
    // and it returns only after the body does.
    it->body(app, inv);
  } else {
    // The task can outlive this call, so it takes its own body and invocation. `app` is held by
    // reference and must outlive the task.
    app.spawn([&app, body = it->body, inv = std::move(inv)] { body(app, inv); });
  }
  return true;
}

}  // namespace calvenor::shell
