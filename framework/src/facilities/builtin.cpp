// Facility operations every page can reach: window, event, app.
#include "app_impl.hpp"
#include "facilities/internal.hpp"
#include "framework/args.hpp"
#include "framework/main_thread.hpp"
#include "scripts.hpp"
#include "window_gtk.hpp"

#include <fmt/format.h>

#include <gtk/gtk.h>

namespace fw {
namespace {

// Window operations act on the caller's own window unless `label` names another.
Window* target(const Call& c) {
  const json& a = c.args();
  // A label that names no window gives null, and the operation fails rather than acting on the
  // caller's window. A label that is not a string is ignored.
  if (a.is_object() && a.contains("label") && a["label"].is_string()) return c.app.window(a["label"].get<std::string>()).get();
  return c.window;
}

// Builds a row such as "window|show", which a page calls as "plugin:window|show"; route_message
// cuts the prefix off. The row runs on the main thread because GTK needs it, and because
// run_command gives worker tasks no calling window. The target is looked up anew at each call.
Command window_op(const std::string& name, std::function<json(Window&, const Invocation&)> body) {
  return {"window|" + name, Thread::main, [body](const Call& c) -> Reply {
            Window* w = target(c);
            if (!w) return std::unexpected("window not found");
            return body(*w, c.invocation);
          }};
}

// A boolean argument; a missing or mistyped one is answered with its error.
Command window_flag_op(const std::string& name, std::function<void(Window&, bool)> body) {
  auto run = [body](const Call& c, bool value) -> Reply {
    Window* w = target(c);
    if (!w) return std::unexpected("window not found");
    body(*w, value);
    return nullptr;
  };
  return {"window|" + name, Thread::main, handler(run, arg::boolean("value"))};
}

// A window method without arguments or result.
auto act(void (Window::*op)()) {
  // Keeps only the member pointer; the window comes in with each call, so one row serves them all.
  return [op](Window& w, const Invocation&) {
    (w.*op)();
    return json(nullptr);
  };
}

// A window property.
template <class F>
auto tell(F get) {
  // Whatever `get` returns, be it a flag, a number or a string, is converted to JSON here.
  return [get](Window& w, const Invocation&) { return json(get(w)); };
}

// The same list answers for windows and for webviews. It starts as an array, so without windows
// the answer is [] and not null.
Reply labels(const Call& c) {
  json out = json::array();
  for (auto& w : c.app.windows()) out.push_back(w->label());
  return out;
}

// Listening and unlistening are only acknowledged; nothing is recorded on this side.
Reply nothing() { return nullptr; }

// {orientation: "landscape"} turns the page; anything else prints portrait.
Reply print_page(const Call& c) {
  const json& args = c.args();
  // json::value throws on anything but an object, so the type is tested first. A missing
  // orientation reads as null, which is not equal to "landscape".
  bool landscape = args.is_object() && args.value("orientation", json()) == "landscape";
  // Prints the calling window; a `label` argument is not looked at. The window is set because this
  // row runs on the main thread.
  c.window->print(landscape ? Window::PageOrientation::landscape : Window::PageOrientation::portrait);
  return nullptr;
}

// A window that cannot be created is answered with create_window's own error.
Reply open_foreign_window(const Call& c, std::string label, std::string url) {
  WindowConfig cfg;
  cfg.label = std::move(label);
  cfg.url = std::move(url);
  cfg.own_page = false;
  auto w = c.app.create_window(cfg);
  if (!w) return std::unexpected(w.error());
  return nullptr;
}

// On a worker there is no calling window, so unlike emit() this leaves out the page-emit
// listeners, which are handed one.
Reply emit_from_worker(const Call& c, const std::string& event) {
  c.app.emit(event, c.args().value("payload", json(nullptr)));
  return nullptr;
}

Reply emit(const Call& c, const std::string& event) {
  const json& a = c.args();
  // An event without a payload is sent with null.
  json payload = a.contains("payload") ? a["payload"] : json(nullptr);
  c.app.emit(event, payload);
  // The listeners run after App::emit, on the main thread, and also learn which window sent the
  // event.
  for (auto& l : c.app.impl().page_emit_listeners) l(c.app, *c.window, event, payload);
  return nullptr;
}

// Answered first: a page that closes its own window still gets its reply.
Reply close(const Call& c) {
  Window* w = target(c);
  if (!w) return std::unexpected("window not found");
  // The task keeps the label instead of the pointer, since the window may be gone before it runs;
  // it then finds nothing and does nothing.
  post_to_main([&app = c.app, label = w->label()] {
    if (auto win = app.window(label)) win->close();
  });
  return nullptr;
}

json position(Window& w, const Invocation&) {
  auto g = w.geometry();
  return json{{"x", g.x}, {"y", g.y}};
}

json size(Window& w, const Invocation&) {
  auto g = w.geometry();
  return json{{"width", g.width}, {"height", g.height}};
}

// A missing or mistyped title leaves the old one and still answers null, while the flag operations
// answer with an error.
json set_title(Window& w, const Invocation& inv) {
  const json& a = inv.args();
  if (a.is_object() && a.contains("value") && a["value"].is_string()) w.set_title(a["value"].get<std::string>());
  return nullptr;
}

}  // namespace

// Rows are stored by name, so one registered later under the same name replaces the earlier one.
void register_builtin_ops(App& app) {
  constexpr auto on_main = Thread::main;
  app.impl().register_ops({
      window_op("show", act(&Window::show)),
      window_op("hide", act(&Window::hide)),
      {"window|close", on_main, close},
      window_op("destroy", act(&Window::destroy)),
      window_op("minimize", act(&Window::minimize)),
      window_op("unminimize", act(&Window::unminimize)),
      window_op("maximize", act(&Window::maximize)),
      window_op("unmaximize", act(&Window::unmaximize)),
      window_op("toggle_maximize", act(&Window::toggle_maximize)),
      window_op("internal_toggle_maximize",
                [](Window& w, const Invocation&) {
                  // Unlike toggle_maximize, this respects the resizable setting: a window of fixed
                  // size stays as it is and the answer is still null.
                  if (w.config().resizable) w.toggle_maximize();
                  return json(nullptr);
                }),
      window_op("set_focus", act(&Window::focus)),
      window_flag_op("set_always_on_top", [](Window& w, bool on) { w.set_always_on_top(on); }),
      window_flag_op("set_fullscreen", [](Window& w, bool on) { w.set_fullscreen(on); }),
      window_op("composite", act(&Window::composite)),
      window_op("is_resizable", tell([](Window& w) { return w.config().resizable; })),
      window_op("is_maximizable", tell([](Window& w) { return w.config().resizable; })),
      window_op("is_decorated", tell([](Window& w) { return w.config().decorations; })),
      window_op("is_closable", tell([](Window&) { return true; })),
      window_op("is_minimizable", tell([](Window&) { return true; })),
      window_op("is_enabled", tell([](Window&) { return true; })),
      window_op("title", tell([](Window& w) {
                  // GTK returns null for a window that was never given a title, and std::string
                  // must not be built from null.
                  const char* t = gtk_window_get_title(GTK_WINDOW(w.native_handle()));
                  return std::string(t ? t : "");
                })),
      window_op("scale_factor", tell([](Window& w) { return gtk_widget_get_scale_factor(GTK_WIDGET(w.native_handle())); })),
      window_op("theme", tell([](Window&) { return "light"; })),
      window_op("is_fullscreen", tell([](Window& w) { return w.is_fullscreen(); })),
      window_op("is_visible", tell([](Window& w) { return w.is_visible(); })),
      window_op("is_maximized", tell([](Window& w) { return w.is_maximized(); })),
      window_op("is_minimized", tell([](Window& w) { return w.is_minimized(); })),
      window_op("is_focused", tell([](Window& w) { return w.is_focused(); })),
      window_op("start_dragging", act(&Window::start_dragging)),
      window_op("set_title", set_title),
      // A frameless window's inside is its outside.
      window_op("outer_position", position),
      window_op("inner_position", position),
      window_op("outer_size", size),
      window_op("inner_size", size),
      {"window|get_all_windows", on_main, labels},
      {"webview|get_all_webviews", on_main, labels},
      {"webview|print", on_main, print_page},
      {"webview|internal_toggle_devtools", on_main, [](const Call& c) { return c.window->toggle_inspector(), Reply(nullptr); }},
      {"event|emit", on_main, handler(emit, arg::text("event"))},
      {"event|listen", on_main, nothing},
      {"event|unlisten", on_main, nothing},
      {"app|name", on_main, [](const Call& c) { return Reply(c.app.context().identity.product_name); }},
      {"app|version", on_main, [](const Call& c) { return Reply(c.app.context().identity.version); }},
      {"app|identifier", on_main, [](const Call& c) { return Reply(c.app.context().identity.identifier); }},
  });
  // Test hooks, only when the tests drive the program.
  if (app.context().allow_automation)
    app.impl().register_ops({
        {"test|open_foreign_window", on_main, handler(open_foreign_window, arg::text("label"), arg::text("url"))},
        // Emits from a worker thread, as native readers do.
        {"test|emit_from_worker", Thread::worker, handler(emit_from_worker, arg::text("event"))},
    });
  // These add further rows to the same table.
  register_path_ops(app);
  register_menu_ops(app);
  register_asset_ops(app);
}

std::string page_init_json(App& app, const std::string&) {
  // The context's values are written after "os", so a value with that key would replace it.
  json init = {{"os", os_values()}};
  for (const auto& [key, value] : app.context().page_values) init[key] = value;
  return init.dump();
}

// In this order, each only when its facility is registered. The application
// ships each member as /fw-members/<facility>.js among its page files.
std::vector<std::string> page_scripts(App& app) {
  // The outer loop fixes the order: with "dialog" registered before "clipboard", the clipboard
  // script still comes first. A facility whose script is not among the assets is skipped.
  std::vector<std::string> out;
  for (const char* facility : {"clipboard", "cli", "dialog", "fs", "window-state"})
    for (const auto& f : app.impl().facilities)
      if (f.name == facility)
        if (auto script = app.context().assets.read(fmt::format("/fw-members/{}.js", facility))) out.push_back(*script);
  return out;
}

}  // namespace fw
