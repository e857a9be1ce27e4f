#pragma once
// What the user must be told about the settings files: a file that could not
// be read (told once, in the main window, with where its copy is) and API
// keys that stay in clear text in ".settings.dat" (told in the settings
// window while it is so). The stores report from their own thread; the pages
// hear it as events once they have loaded.
#include "framework/app.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace calvenor::shell {

// {"file": ".settings.dat", "copy": "/abs/path/.settings.dat.unreadable-..."}
inline constexpr const char* kUnreadableEvent = "settings-file-unreadable";
// {"keys": ["groqApiKey"]}: the keys kept in the file (may be empty)
inline constexpr const char* kClearTextKeptEvent = "api-keys-kept-in-file";

class StoreNotices {
 public:
  void unreadable(const std::filesystem::path& file, const std::filesystem::path& copy);
  void clear_text_kept(std::vector<std::string> keys);
  void on_window_event(fw::App& app, fw::Window& window, const fw::WindowEvent& ev);

 private:
  void flush_locked();

  std::mutex mutex_;
  fw::App* app_ = nullptr;
  bool main_loaded_ = false;
  std::vector<nlohmann::json> pending_;  // unreadable files not yet told
  std::vector<std::string> kept_;
};

// The one instance of the process.
std::shared_ptr<StoreNotices> store_notices();

}  // namespace calvenor::shell
