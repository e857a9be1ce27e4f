// Facility operations every page can reach: window, event, app.
#include "app_impl.hpp"
#include "facilities/internal.hpp"
#include "framework/args.hpp"
#include "framework/main_thread.hpp"
#include "scripts.hpp"
#include "window_gtk.hpp"

#include <gtk/gtk.h>

namespace fw {
namespace {

// Window operations act on the caller's own window unless `label` names another.
Window* target(App& app, Window& caller, const Invocation& inv) {
  const json& a = inv.args();
  if (a.is_object() && a.contains("label") && a["label"].is_string()) {
    auto w = app.window(a["label"].get<std::string>());
    return w.get();
  }
  return &caller;
}

void window_op(App& app, const std::string& name, std::function<json(Window&, const Invocation&)> body) {
  app.impl().register_op("window|" + name, [body](App& app, Window& caller, Invocation inv) {
    Window* w = target(app, caller, inv);
    if (!w) {
      inv.reject("window not found");
      return;
    }
    inv.resolve(body(*w, inv));
  });
}

// A boolean argument; a missing or mistyped one is answered with its error.
void window_flag_op(App& app, const std::string& name, std::function<void(Window&, bool)> body) {
  app.impl().register_op("window|" + name, [body](App& app, Window& caller, Invocation inv) {
    auto value = Args(inv).boolean("value");
    if (!value) return inv.reject(value.error());
    Window* w = target(app, caller, inv);
    if (!w) return inv.reject("window not found");
    body(*w, *value);
    inv.resolve(nullptr);
  });
}

json labels(App& app) {
  json out = json::array();
  for (auto& w : app.windows()) out.push_back(w->label());
  return out;
}

// Test hooks, registered only when the tests drive the program.
void register_test_ops(App& app) {
  app.impl().register_op("test|open_foreign_window", [](App& app, Window&, Invocation inv) {
    Args args(inv);
    auto label = args.text("label");
    auto url = args.text("url");
    if (!label) return inv.reject(label.error());
    if (!url) return inv.reject(url.error());
    WindowConfig cfg;
    cfg.label = *label;
    cfg.url = *url;
    cfg.own_page = false;
    auto w = app.create_window(cfg);
    w ? inv.resolve(nullptr) : inv.reject(w.error());
  });
  // Emits from a worker thread, as native readers do.
  app.impl().register_op("test|emit_from_worker", [](App& app, Window&, Invocation inv) {
    Args args(inv);
    auto event = args.text("event");
    if (!event) return inv.reject(event.error());
    json payload = inv.args().value("payload", json(nullptr));
    app.spawn([&app, event = *event, payload, inv] {
      app.emit(event, payload);
      inv.resolve(nullptr);
    });
  });
}

}  // namespace

void register_builtin_ops(App& app) {
  window_op(app, "show", [](Window& w, const Invocation&) { w.show(); return json(nullptr); });
  window_op(app, "hide", [](Window& w, const Invocation&) { w.hide(); return json(nullptr); });
  // Answered first: a page that closes its own window still gets its reply.
  app.impl().register_op("window|close", [](App& app, Window& caller, Invocation inv) {
    Window* w = target(app, caller, inv);
    if (!w) return inv.reject("window not found");
    inv.resolve(nullptr);
    post_to_main([&app, label = w->label()] {
      if (auto win = app.window(label)) win->close();
    });
  });
  window_op(app, "destroy", [](Window& w, const Invocation&) { w.destroy(); return json(nullptr); });
  window_op(app, "minimize", [](Window& w, const Invocation&) { w.minimize(); return json(nullptr); });
  window_op(app, "unminimize", [](Window& w, const Invocation&) { w.unminimize(); return json(nullptr); });
  window_op(app, "maximize", [](Window& w, const Invocation&) { w.maximize(); return json(nullptr); });
  window_op(app, "unmaximize", [](Window& w, const Invocation&) { w.unmaximize(); return json(nullptr); });
  window_op(app, "toggle_maximize", [](Window& w, const Invocation&) { w.toggle_maximize(); return json(nullptr); });
  window_op(app, "internal_toggle_maximize", [](Window& w, const Invocation&) {
    if (w.config().resizable) w.toggle_maximize();
    return json(nullptr);
  });
  window_op(app, "set_focus", [](Window& w, const Invocation&) { w.focus(); return json(nullptr); });
  window_flag_op(app, "set_always_on_top", [](Window& w, bool on) { w.set_always_on_top(on); });
  window_flag_op(app, "set_fullscreen", [](Window& w, bool on) { w.set_fullscreen(on); });
  window_op(app, "is_resizable", [](Window& w, const Invocation&) { return json(w.config().resizable); });
  window_op(app, "is_maximizable", [](Window& w, const Invocation&) { return json(w.config().resizable); });
  window_op(app, "is_decorated", [](Window& w, const Invocation&) { return json(w.config().decorations); });
  for (const char* name : {"is_closable", "is_minimizable", "is_enabled"})
    window_op(app, name, [](Window&, const Invocation&) { return json(true); });
  window_op(app, "title", [](Window& w, const Invocation&) {
    const char* t = gtk_window_get_title(GTK_WINDOW(w.native_handle()));
    return json(t ? t : "");
  });
  window_op(app, "scale_factor", [](Window& w, const Invocation&) {
    return json(gtk_widget_get_scale_factor(GTK_WIDGET(w.native_handle())));
  });
  window_op(app, "theme", [](Window&, const Invocation&) { return json("light"); });
  window_op(app, "is_fullscreen", [](Window& w, const Invocation&) { return json(w.is_fullscreen()); });
  window_op(app, "is_visible", [](Window& w, const Invocation&) { return json(w.is_visible()); });
  window_op(app, "is_maximized", [](Window& w, const Invocation&) { return json(w.is_maximized()); });
  window_op(app, "is_minimized", [](Window& w, const Invocation&) { return json(w.is_minimized()); });
  window_op(app, "is_focused", [](Window& w, const Invocation&) { return json(w.is_focused()); });
  window_op(app, "start_dragging", [](Window& w, const Invocation&) { w.start_dragging(); return json(nullptr); });
  window_op(app, "set_title", [](Window& w, const Invocation& inv) {
    const json& a = inv.args();
    if (a.is_object() && a.contains("value") && a["value"].is_string()) w.set_title(a["value"].get<std::string>());
    return json(nullptr);
  });
  auto position = [](Window& w, const Invocation&) {
    auto g = w.geometry();
    return json{{"x", g.x}, {"y", g.y}};
  };
  auto size = [](Window& w, const Invocation&) {
    auto g = w.geometry();
    return json{{"width", g.width}, {"height", g.height}};
  };
  // A frameless window's inside is its outside.
  window_op(app, "outer_position", position);
  window_op(app, "inner_position", position);
  window_op(app, "outer_size", size);
  window_op(app, "inner_size", size);
  app.impl().register_op("window|get_all_windows", [](App& app, Window&, Invocation inv) { inv.resolve(labels(app)); });
  app.impl().register_op("webview|get_all_webviews", [](App& app, Window&, Invocation inv) { inv.resolve(labels(app)); });
  app.impl().register_op("webview|print", [](App&, Window& w, Invocation inv) {
    w.print();
    inv.resolve(nullptr);
  });
  app.impl().register_op("webview|internal_toggle_devtools", [](App&, Window& w, Invocation inv) {
    w.toggle_inspector();
    inv.resolve(nullptr);
  });

  app.impl().register_op("event|emit", [](App& app, Window&, Invocation inv) {
    Args args(inv);
    auto name = args.text("event");
    if (!name) {
      inv.reject(name.error());
      return;
    }
    const json& a = inv.args();
    app.emit(*name, a.contains("payload") ? a["payload"] : json(nullptr));
    inv.resolve(nullptr);
  });
  for (const char* op : {"event|listen", "event|unlisten"})
    app.impl().register_op(op, [](App&, Window&, Invocation inv) { inv.resolve(nullptr); });

  app.impl().register_op("app|name", [](App& app, Window&, Invocation inv) {
    inv.resolve(app.context().identity.product_name);
  });
  app.impl().register_op("app|version", [](App& app, Window&, Invocation inv) {
    inv.resolve(app.context().identity.version);
  });
  app.impl().register_op("app|identifier", [](App& app, Window&, Invocation inv) {
    inv.resolve(app.context().identity.identifier);
  });

  register_path_ops(app);
  register_menu_ops(app);
  if (app.context().allow_automation) register_test_ops(app);
}

namespace scripts {
extern const std::string_view member_clipboard, member_cli, member_dialog, member_fs, member_window_state;
}

std::string page_init_json(App& app, const std::string&) {
  json init = {{"os", os_values()}};
  for (const auto& [key, value] : app.context().page_values) init[key] = value;
  return init.dump();
}

// In this order, each only when its facility is registered.
std::vector<std::string> page_scripts(App& app) {
  const std::pair<const char*, std::string_view> members[] = {{"clipboard", scripts::member_clipboard},
                                                               {"cli", scripts::member_cli},
                                                               {"dialog", scripts::member_dialog},
                                                               {"fs", scripts::member_fs},
                                                               {"window-state", scripts::member_window_state}};
  std::vector<std::string> out;
  for (const auto& [facility, script] : members)
    for (const auto& f : app.impl().facilities)
      if (f.name == facility) out.emplace_back(script);
  return out;
}

}  // namespace fw
