// Facility operations every page can reach: window, event, app.
#include "app_impl.hpp"
#include "framework/args.hpp"
#include "scripts.hpp"
#include "window_gtk.hpp"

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

bool flag(const Invocation& inv, const char* key) {
  const json& a = inv.args();
  return a.is_object() && a.contains(key) && a[key].is_boolean() && a[key].get<bool>();
}

}  // namespace

void register_builtin_ops(App& app) {
  window_op(app, "show", [](Window& w, const Invocation&) { w.show(); return json(nullptr); });
  window_op(app, "hide", [](Window& w, const Invocation&) { w.hide(); return json(nullptr); });
  window_op(app, "close", [](Window& w, const Invocation&) { w.close(); return json(nullptr); });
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
  window_op(app, "set_always_on_top", [](Window& w, const Invocation& inv) {
    w.set_always_on_top(flag(inv, "value"));
    return json(nullptr);
  });
  window_op(app, "set_fullscreen", [](Window& w, const Invocation& inv) {
    w.set_fullscreen(flag(inv, "value"));
    return json(nullptr);
  });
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
  window_op(app, "outer_position", [](Window& w, const Invocation&) {
    auto g = w.geometry();
    return json{{"x", g.x}, {"y", g.y}};
  });
  window_op(app, "outer_size", [](Window& w, const Invocation&) {
    auto g = w.geometry();
    return json{{"width", g.width}, {"height", g.height}};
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
}

std::string page_init_json(App&, const std::string&) {
  json init = {{"os", {{"type", "linux"}, {"platform", "linux"}, {"family", "unix"}, {"eol", "\n"}}}};
  return init.dump();
}

std::vector<std::string> page_scripts(App&) { return {}; }

}  // namespace fw
