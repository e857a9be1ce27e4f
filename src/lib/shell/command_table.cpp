// Every command a page can call by name: one row each, {name, thread,
// handler}. A handler is a function of the arguments its row declares, in
// the order they are read; the framework's dispatcher reads them, runs the
// function on the row's thread and answers (framework/command.hpp).
#include "documents/commands.hpp"
#include "documents/read_binary_file.hpp"
#include "documents/write_file.hpp"
#include "export/epub/epub_export.hpp"
#include "export/pandoc/pandoc_command.hpp"
#include "servers/commands.hpp"
#include "settings/system_fonts.hpp"
#include "shell/commands.hpp"
#include "terminal/commands.hpp"

namespace calvenor::shell {
namespace {

using fw::handler;
using namespace fw::arg;
constexpr auto main_thread = fw::Thread::main;
constexpr auto task = fw::Thread::worker;

const fw::Command kCommands[] = {
    {"get_initial_file", main_thread, get_initial_file},
    {"get_second_instance_file", main_thread, get_second_instance_file},
    {"get_mac_file_event", main_thread, get_mac_file_event},
    {"set_simple_fullscreen", main_thread, handler(set_simple_fullscreen, boolean("enable"))},
    {"open_in_browser", main_thread, handler(open_in_browser, text("path"))},
    {"force_close_app", task, force_close_app},
    {"read_file", task, handler(documents::read_file_reply, text("path"))},
    // The content is saved from the arguments themselves: a 20 MB novel is not copied first.
    {"write_file", task, handler(documents::write_file, text("path"), text_view("content"), text_view("encoding"))},
    {"force_save_file", task, handler(documents::force_save_file, text("path"), bytes("content"))},
    {"read_binary_file", task, handler(documents::read_binary_file, text("path"))},
    {"list_files", task, handler(documents::list_files_reply, text("dirPath"))},
    {"get_system_fonts", task, settings::system_font_families},
    {"present_font_families", task,
     handler(settings::present_font_families, custom("families", settings::read_family_names))},
    {"open_settings_window", task, toggles("settings")},
    {"open_shortcut", task, toggles("shortcut")},
    {"open_ai_chat", task, toggles("ai_chat")},
    {"toggle_devtools", main_thread, toggle_devtools},
    {"open_export_window", task, toggles("export")},
    {"open_preview_window", task, toggles("preview")},
    {"open_markdown_preview", task, toggles("markdown")},
    {"export_epub", task,
     handler(export_epub, text("path"), text("title"), text("author"), optional_text("coverPath"),
             custom("sections", read_epub_sections))},
    {"export_with_pandoc", task,
     handler(pandoc::export_with_pandoc_command, text("sourceContent"), text("outputPath"), text("format"),
             boolean("isVertical"), optional_text("pandocPathSetting"), any("metadata"))},
    {"open_idea_processor", task, toggles("idea_processor")},
    {"init_pty", main_thread,
     handler(terminal::init_pty_command, u16("rows"), u16("cols"), optional_text("shellPath"), optional_text("cwd"))},
    {"write_pty", main_thread, handler(terminal::write_pty_command, text_view("data"))},
    {"resize_pty", main_thread, handler(terminal::resize_pty_command, u16("rows"), u16("cols"))},
    // The page has taken one chunk of output in: the reader may send more.
    {"ack_pty", main_thread, handler(terminal::ack_pty_command, custom("session", terminal::read_session))},
    {"open_terminal_window", task, toggles("terminal")},
    {"open_opencode", task, servers::open_opencode},
    {"open_silly_tavern", task, handler(servers::open_silly_tavern, optional_text("stPathSetting"))},
};

}  // namespace

std::span<const fw::Command> commands() { return kCommands; }

}  // namespace calvenor::shell
