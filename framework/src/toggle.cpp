/*
 * Closes the window that has the given label or creates it if there is none; the label overload
 * finds the declared config and passes it to the other.
 */
#include "framework/toggle.hpp"

#include "framework/main_thread.hpp"

#include <algorithm>

namespace fw {

void toggle_window(App& app, WindowConfig cfg, ToggleOptions opts, ToggleDone done) {
  run_on_main([&app, cfg = std::move(cfg), opts, done = std::move(done)]() mutable {
    if (auto existing = app.window(cfg.label)) {
      existing->close();
      // Success here means the close was requested: a CloseRequested handler can still keep the
      // window open.
      if (done) done({});
      return;
    }
    // Created hidden whatever the config says, so opts.show alone decides whether it appears.
    cfg.visible = false;
    auto w = app.create_window(std::move(cfg));
    if (!w) {
      if (done) done(std::unexpected(w.error()));
      return;
    }
    if (opts.show) (*w)->show();
    if (opts.focus) (*w)->focus();
    if (done) done({});
  });
}

void toggle_window(App& app, const std::string& label, ToggleDone done) {
  const auto& declared = app.context().windows;
  auto it = std::find_if(declared.begin(), declared.end(), [&](const WindowConfig& c) { return c.label == label; });
  if (it == declared.end()) {
    if (done) run_on_main([label, done = std::move(done)] { done(std::unexpected("no window is declared as " + label)); });
    return;
  }
  // The declared visible flag travels as opts.show, since the config's own is overwritten.
  toggle_window(app, *it, {it->visible, it->focus}, std::move(done));
}

}  // namespace fw
