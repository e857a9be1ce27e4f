#pragma once
// The platform facilities an application registers, in the order it chooses.
// Each one's init adds its page operations ("plugin:{name}|{op}") and any page
// members; on_exit runs when the application exits.
#include "framework/app.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace fw::facilities {

Facility os();
Facility cli();
Facility clipboard();
Facility dialog();
Facility fs();

// Window geometry kept per label in `file_name` inside the app's config folder.
// Told when a file of the app's folder could not be read and was kept beside
// itself (`copy`) before the program writes a fresh one over it. Runs on any
// thread.
using UnreadableFn = std::function<void(const std::filesystem::path& file, const std::filesystem::path& copy)>;

struct WindowStateOptions {
  std::string file_name = ".window-state.json";
  bool size = true, position = true;  // the other aspects are never kept
  UnreadableFn on_unreadable;
};
Facility window_state(WindowStateOptions opts = {});

// Key-value store files in the app's config folder. Every window shares one
// record per file; a change is written 100 ms after the last one, on save and
// at exit.
struct StoreOptions {
  // In `secret_file` (a bare store name), the `secret_keys` never reach the
  // file: `secret_get/set/delete` hold them. A failing secret_set keeps the
  // value in memory for the run.
  std::string secret_file;
  std::set<std::string> secret_keys;
  std::function<std::optional<std::string>(const std::string& key)> secret_get;
  std::function<bool(const std::string& key, const std::string& value)> secret_set;
  std::function<bool(const std::string& key)> secret_delete;
  // Read the secret keys as the store thread starts, before any call: the
  // secret storage's first use takes some 10 to 35 ms, which the pages' first
  // read of `secret_file` would otherwise wait for.
  bool read_secrets_ahead = false;
  // Told, on the store thread, which secret keys stay in clear text in
  // `secret_file` because the secret storage could not take them (none: empty).
  std::function<void(const std::vector<std::string>& keys)> on_clear_text_kept;
  UnreadableFn on_unreadable;
  std::chrono::milliseconds autosave_delay{100};
  // Keys of `secret_file` whose value is the path of a file the user chose in
  // an earlier run: when the store is read, that file joins the run-time file
  // scope again, so a page can write back to it without a new dialog.
  std::set<std::string> chosen_file_keys;
  // How a chosen file is admitted; the facility sets it.
  std::function<void(const std::filesystem::path&)> admit_file;
};
Facility store(StoreOptions opts = {});

}  // namespace fw::facilities

namespace fw {
// This command line against its declaration, as `cli_matches` answers:
// {"args": {name: {"value", "occurrences"}}, "subcommand": null}, or the error.
std::expected<json, std::string> match_cli(const CliDeclaration& decl, const std::vector<std::string>& argv);

// The application's per-user folder: $XDG_CONFIG_HOME/<identifier>, mode 0700.
std::filesystem::path app_config_dir(const App& app);
}  // namespace fw
