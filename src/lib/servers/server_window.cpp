#include "servers/server_window.hpp"

namespace calvenor::servers {

ServerWindow opencode_window() {
  return {"opencode", "http://127.0.0.1:4096", "OpenCode - AI Coding Assistant", 1100, 850};
}

ServerWindow silly_tavern_window() {
  return {"silly_tavern", "http://127.0.0.1:8000", "SillyTavern", 1200, 900, true, true};
}

// On the window, capturing: before any listener the page adds, on the
// window or below. A new composition cancels the previous one's timer, or
// that timer would clear the flag in the middle of it.
const char* const kInputMethodGuard = R"JS((() => {
  let isComposing = false;
  let timer = 0;
  window.addEventListener('compositionstart', () => {
    clearTimeout(timer);
    isComposing = true;
  }, true);
  window.addEventListener('compositionend', () => {
    clearTimeout(timer);
    timer = setTimeout(() => { isComposing = false; }, 50);
  }, true);
  window.addEventListener('keydown', (event) => {
    if (event.key === 'Enter' && isComposing) {
      event.stopPropagation();
      event.stopImmediatePropagation();
    }
  }, true);
})();
)JS";

std::expected<void, std::string> open_server_window(fw::App& app, const ServerWindow& w) {
  fw::WindowConfig cfg;
  cfg.label = w.label;
  cfg.url = w.url;
  cfg.title = w.title;
  cfg.width = w.width;
  cfg.height = w.height;
  cfg.own_page = false;
  cfg.visible = false;
  if (w.input_method_guard) cfg.init_script = kInputMethodGuard;
  auto window = app.create_window(std::move(cfg));
  if (!window) return std::unexpected(window.error());
  if (w.dark) (*window)->set_dark_theme(true);
  (*window)->show();
  return {};
}

}  // namespace calvenor::servers
