/*
 * Gathers notices about the settings files and passes them to pages as events. Reports are stored
 * under one mutex and emitted at once only if a page has already asked; asking records the app and
 * replays what is stored, so an early report is not lost.
 */
#include "shell/store_notices.hpp"

namespace calvenor::shell {

std::shared_ptr<StoreNotices> store_notices() {
  static auto one = std::make_shared<StoreNotices>();
  return one;
}

void StoreNotices::unreadable(const std::filesystem::path& file, const std::filesystem::path& copy) {
  std::lock_guard lock(mutex_);
  nlohmann::json notice = {{"file", file.filename().string()}, {"copy", copy.string()}};
  unreadable_.push_back(notice);
  // app_ alone is not enough: the settings window may have asked first, while the main page is not
  // listening yet.
  if (app_ && main_asked_) app_->emit(kUnreadableEvent, notice);
}

void StoreNotices::clear_text_kept(std::vector<std::string> keys) {
  std::lock_guard lock(mutex_);
  if (keys == kept_) return;
  kept_ = std::move(keys);
  if (app_) app_->emit(kClearTextKeptEvent, {{"keys", kept_}});
}

void StoreNotices::on_page_emit(fw::App& app, fw::Window& window, const std::string& event) {
  if (event != kNoticesWantedEvent) return;
  std::lock_guard lock(mutex_);
  app_ = &app;
  if (window.label() == "main") {
    // A page that loads again has lost what it showed: it is told again.
    main_asked_ = true;
    for (const auto& notice : unreadable_) app.emit(kUnreadableEvent, notice);
  } else if (window.label() == "settings") {
    app.emit(kClearTextKeptEvent, {{"keys", kept_}});
  }
}

}  // namespace calvenor::shell
