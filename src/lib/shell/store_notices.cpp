#include "shell/store_notices.hpp"

namespace calvenor::shell {

std::shared_ptr<StoreNotices> store_notices() {
  static auto one = std::make_shared<StoreNotices>();
  return one;
}

void StoreNotices::unreadable(const std::filesystem::path& file, const std::filesystem::path& copy) {
  std::lock_guard lock(mutex_);
  pending_.push_back({{"file", file.filename().string()}, {"copy", copy.string()}});
  flush_locked();
}

void StoreNotices::clear_text_kept(std::vector<std::string> keys) {
  std::lock_guard lock(mutex_);
  if (keys == kept_) return;
  kept_ = std::move(keys);
  if (app_) app_->emit(kClearTextKeptEvent, {{"keys", kept_}});
}

void StoreNotices::flush_locked() {
  if (!app_ || !main_loaded_) return;
  for (auto& notice : pending_) app_->emit(kUnreadableEvent, notice);
  pending_.clear();
}

void StoreNotices::on_window_event(fw::App& app, fw::Window& window, const fw::WindowEvent& ev) {
  if (ev.kind != fw::WindowEventKind::PageLoaded) return;
  std::lock_guard lock(mutex_);
  app_ = &app;
  if (window.label() == "main") {
    main_loaded_ = true;
    flush_locked();
  } else if (window.label() == "settings" && !kept_.empty()) {
    app.emit(kClearTextKeptEvent, {{"keys", kept_}});
  }
}

}  // namespace calvenor::shell
