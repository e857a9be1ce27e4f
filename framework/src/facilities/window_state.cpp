// Window size and position per label: restored when a window is made,
// followed while it lives, written to the config folder at exit.
#include "facilities/internal.hpp"
#include "facilities/op.hpp"
#include "framework/facilities.hpp"
#include "framework/posix/safe_replace.hpp"

#include <fstream>
#include <iterator>
#include <mutex>

namespace fw {

// Exceptions are turned off for the parse, so broken text yields a discarded value, which is no
// object and gives an empty map. A bad entry is skipped by itself and the other labels are kept.
GeometryMap parse_geometry(std::string_view text) {
  GeometryMap out;
  json j = json::parse(text, nullptr, false);
  if (!j.is_object()) return out;
  for (const auto& [label, g] : j.items()) {
    if (!g.is_object()) continue;
    // The key is looked for first because a const object must not be indexed with a missing one.
    // Only integers pass: 800 is taken, 800.0 is not.
    auto num = [&g](const char* k) { return g.contains(k) && g[k].is_number_integer(); };
    if (!num("x") || !num("y") || !num("width") || !num("height")) continue;
    Geometry geo{g["x"].get<int>(), g["y"].get<int>(), g["width"].get<int>(), g["height"].get<int>()};
    // Only the size must be positive; x and y may be negative.
    if (geo.width <= 0 || geo.height <= 0) continue;
    out[label] = geo;
  }
  return out;
}

std::string dump_geometry(const GeometryMap& saved) {
  // Starting from an object makes an empty map come out as "{}" and not as "null".
  json j = json::object();
  for (const auto& [label, g] : saved) j[label] = {{"x", g.x}, {"y", g.y}, {"width", g.width}, {"height", g.height}};
  return j.dump(2);
}

namespace {

// Shared through one shared_ptr by the setup and exit steps, the hooks and the ops, so it lives as
// long as the last of them. The mutex guards `saved` between those users.
struct State {
  facilities::WindowStateOptions opts;
  std::filesystem::path file;
  std::mutex mutex;
  GeometryMap saved;

  // A maximised, fullscreen or minimised window keeps its last normal geometry.
  void follow(const Window& w) {
    if (w.is_maximized() || w.is_fullscreen() || w.is_minimized()) return;
    Geometry g = w.geometry();
    if (g.width <= 0 || g.height <= 0) return;
    // The window is asked for its geometry before the lock is taken, which keeps the locked part
    // down to the map update.
    std::lock_guard lock(mutex);
    saved[w.label()] = g;
  }

  // Leaves the config as it came when the label has no saved entry, and leaves out whichever half
  // its option turns off.
  void apply(WindowConfig& cfg) {
    std::lock_guard lock(mutex);
    auto it = saved.find(cfg.label);
    if (it == saved.end()) return;
    if (opts.size) {
      cfg.width = it->second.width;
      cfg.height = it->second.height;
    }
    if (opts.position) {
      cfg.x = it->second.x;
      cfg.y = it->second.y;
    }
  }

  std::expected<void, std::string> write() {
    std::string text;
    {
      // The lock covers only the making of the text, so a slow disk does not hold up `follow` or
      // `apply`.
      std::lock_guard lock(mutex);
      text = dump_geometry(saved);
    }
    return posix::replace_file(file.string(), text);
  }
};

void register_ops(App& app, const std::shared_ptr<State>& st) {
  ops::on_main(app, "window-state|filename", [st](App&, Window&, const Invocation&) -> ops::Result {
    return json(st->opts.file_name);
  });
  ops::on_main(app, "window-state|save_window_state", [st](App& app, Window&, const Invocation&) -> ops::Result {
    // Open windows are read again first, so the file holds their present geometry and not that of
    // their last event.
    for (auto& w : app.windows()) st->follow(*w);
    if (auto r = st->write(); !r) return std::unexpected(r.error());
    return json(nullptr);
  });
  ops::on_main(app, "window-state|restore_state", [st](App& app, Window& caller, const Invocation& inv) -> ops::Result {
    auto label = Args(inv).optional_text("label");
    if (!label) return std::unexpected(label.error());
    auto w = *label ? app.window(**label) : nullptr;
    // Without a label, or when the lookup gives no window, the calling window is the target.
    Window& target = w ? *w : caller;
    WindowConfig cfg = target.config();
    // With x cleared, a value found there after `apply` can only come from the saved entry, and y
    // was then set along with it.
    cfg.x.reset();
    st->apply(cfg);
    if (cfg.x) target.set_geometry({*cfg.x, *cfg.y, cfg.width, cfg.height});
    return json(nullptr);
  });
}

}  // namespace
}  // namespace fw

namespace fw::facilities {

Facility window_state(WindowStateOptions opts) {
  auto st = std::make_shared<State>();
  st->opts = std::move(opts);
  return {"window-state",
          [st](App& app) -> std::expected<void, std::string> {
            st->file = app_config_dir(app) / st->opts.file_name;
            std::ifstream in(st->file, std::ios::binary);
            // The file is read before the hooks below are added, so they start with the saved
            // entries. A file that cannot be opened leaves the map empty.
            if (in) st->saved = parse_geometry(std::string(std::istreambuf_iterator<char>(in), {}));
            auto& impl = app.impl();
            impl.window_config_hooks.push_back([st](WindowConfig& cfg) { st->apply(cfg); });
            impl.window_listeners.push_back([st](App&, Window& w, const WindowEvent& ev) {
              // A closing window is followed too, since it may be gone when the exit step goes
              // through the open ones.
              if (ev.kind == WindowEventKind::Moved || ev.kind == WindowEventKind::Resized ||
                  ev.kind == WindowEventKind::CloseRequested)
                st->follow(w);
            });
            register_ops(app, st);
            return {};
          },
          [st](App& app) {
            for (auto& w : app.windows()) st->follow(*w);
            // The exit step returns nothing, so a failed write can only be reported on stderr.
            if (auto r = st->write(); !r) std::fprintf(stderr, "could not save the window state: %s\n", r.error().c_str());
          }};
}

}  // namespace fw::facilities
