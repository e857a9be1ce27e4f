#pragma once
// What the user must be told about the settings files: a file that could not
// be read (in the main window, with where its copy is) and API keys that stay
// in clear text in ".settings.dat" (in the settings window while it is so).
// The stores report from their own thread; a page asks for what there is to
// tell once its modules run, and hears later news as it comes.
#include "framework/app.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace calvenor::shell {

// From a page: tell me what there is (no payload).
inline constexpr const char* kNoticesWantedEvent = "settings-notices-wanted";
// {"file": ".settings.dat", "copy": "/abs/path/.settings.dat.unreadable-..."}
inline constexpr const char* kUnreadableEvent = "settings-file-unreadable";
// {"keys": ["groqApiKey"]}: the keys kept in the file (may be empty)
inline constexpr const char* kClearTextKeptEvent = "api-keys-kept-in-file";

class StoreNotices {
 public:
  void unreadable(const std::filesystem::path& file, const std::filesystem::path& copy);
  void clear_text_kept(std::vector<std::string> keys);
  void on_page_emit(fw::App& app, fw::Window& window, const std::string& event);

 private:
  std::mutex mutex_;
  fw::App* app_ = nullptr;  // set once a page has asked
  bool main_asked_ = false;
  std::vector<nlohmann::json> unreadable_;  // every one of this run
  std::vector<std::string> kept_;
};

// The one instance of the process.
std::shared_ptr<StoreNotices> store_notices();

}  // namespace calvenor::shell
