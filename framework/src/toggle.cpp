#include "framework/toggle.hpp"

#include "framework/main_thread.hpp"

namespace fw {

void toggle_window(App& app, WindowConfig cfg, ToggleOptions opts,
                   std::function<void(std::expected<void, std::string>)> done) {
  run_on_main([&app, cfg = std::move(cfg), opts, done = std::move(done)]() mutable {
    if (auto existing = app.window(cfg.label)) {
      existing->close();
      if (done) done({});
      return;
    }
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

}  // namespace fw
