// The eight window toggles: a second call closes the window.
#include "framework/toggle.hpp"
#include "shell/commands.hpp"

namespace calvenor::shell {
namespace {

// What differs from window to window. Left at its defaults, an opener gives a resizable window
// that is shown and focused, with no minimum size and no inspector. The commands below fill it
// with designated initializers, which C++ requires in declaration order, so reordering the members
// breaks them.
struct Opener {
  const char* label;
  const char* title;
  int width, height;
  int min_width = 0, min_height = 0;
  bool resizable = true;
  bool devtools = false;
  bool show = true, focus = true;
  bool separate_process = false;
};

void toggle(fw::App& app, const fw::Invocation& inv, const Opener& o) {
  fw::WindowConfig cfg;
  cfg.label = o.label;
  // The label doubles as the page's name: "settings" loads "settings.html". Other code compares
  // labels too, such as on_board_close_requested with "idea_processor", so a rename has to reach
  // those places.
  cfg.url = std::string(o.label) + ".html";
  cfg.title = o.title;
  cfg.width = o.width;
  cfg.height = o.height;
  // 0 means no minimum: the config keeps its own default, as for the shortcut and export windows.
  if (o.min_width) cfg.min_width = o.min_width;
  if (o.min_height) cfg.min_height = o.min_height;
  cfg.resizable = o.resizable;
  cfg.devtools = o.devtools;
  cfg.decorations = false;
  cfg.transparent = true;
  cfg.separate_process = o.separate_process;
  // The openers always answer null; a failed build is only logged.
  fw::toggle_window(app, std::move(cfg), {o.show, o.focus}, [inv](std::expected<void, std::string> r) {
    // inv was captured by copy, so the answer can still be given after toggle has returned.
    if (!r) std::fprintf(stderr, "could not open window: %s\n", r.error().c_str());
    inv.resolve(nullptr);
  });
}

}  // namespace

void cmd_open_settings_window(fw::App& app, const fw::Invocation& inv) {
  toggle(app, inv, {.label = "settings", .title = "設定", .width = 640, .height = 820, .min_width = 400, .min_height = 400});
}
void cmd_open_shortcut(fw::App& app, const fw::Invocation& inv) {
  toggle(app, inv, {.label = "shortcut", .title = "Shortcuts", .width = 640, .height = 480, .resizable = false});
}
void cmd_open_ai_chat(fw::App& app, const fw::Invocation& inv) {
  toggle(app, inv, {.label = "ai_chat", .title = "AI Chat", .width = 400, .height = 600, .min_width = 400,
                    .min_height = 480, .focus = false});
}
void cmd_open_export_window(fw::App& app, const fw::Invocation& inv) {
  toggle(app, inv, {.label = "export", .title = "エクスポート / 印刷", .width = 800, .height = 900, .resizable = false,
                    .focus = false});
}
// show and focus are both false, so the toggle is told neither to show the window nor to focus it;
// the markdown and terminal openers do the same.
void cmd_open_preview_window(fw::App& app, const fw::Invocation& inv) {
  toggle(app, inv, {.label = "preview", .title = "プレビュー", .width = 600, .height = 480, .min_width = 600,
                    .min_height = 480, .show = false, .focus = false});
}
// The one opener with devtools on, in step with cmd_toggle_devtools, which acts only on the
// "markdown" window.
void cmd_open_markdown_preview(fw::App& app, const fw::Invocation& inv) {
  toggle(app, inv, {.label = "markdown", .title = "Markdown Preview", .width = 640, .height = 640, .min_width = 640,
                    .min_height = 480, .devtools = true, .show = false, .focus = false});
}
void cmd_open_idea_processor(fw::App& app, const fw::Invocation& inv) {
  toggle(app, inv, {.label = "idea_processor", .title = "Idea Processor", .width = 640, .height = 640,
                    .min_width = 640, .min_height = 480});
}
void cmd_open_terminal_window(fw::App& app, const fw::Invocation& inv) {
  // A flood of shell output keeps to the terminal's own web process.
  toggle(app, inv, {.label = "terminal", .title = "", .width = 640, .height = 480, .min_width = 640,
                    .min_height = 480, .show = false, .focus = false, .separate_process = true});
}

}  // namespace calvenor::shell
