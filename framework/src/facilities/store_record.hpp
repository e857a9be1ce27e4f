#pragma once
// One store file's in-memory record, with its secret keys held outside it.
// Used from the store thread only.
#include "facilities/store_file.hpp"
#include "framework/facilities.hpp"

#include <map>
#include <optional>

namespace fw::store {

class Record {
 public:
  using json = nlohmann::json;

  // `secrets` is null for a store without secret keys; `opts` gives the
  // notices (may be null).
  Record(std::string name, std::filesystem::path file, const facilities::StoreOptions* secrets,
         const facilities::StoreOptions* opts = nullptr);

  // (Re)reads the file. Clear-text secrets found in it move to the secret
  // storage; one that cannot be moved stays in the file as it was, also
  // when a page stores it again, until the secret storage takes it. A file
  // that cannot be read is kept beside itself first; while no copy could
  // be kept, saves are refused.
  void load();
  // Secrets already read (nullopt: known to be absent), as if asked for.
  void know_secrets(std::map<std::string, std::optional<std::string>> values) { secret_cache_.merge(values); }

  std::optional<json> get(const std::string& key);
  std::expected<void, std::string> set(const std::string& key, json value);
  bool remove(const std::string& key);
  std::vector<std::string> keys();
  void clear();

  // Writes when there is something to write: a change, or (on an explicit
  // save) a file that was read or is missing. An unreadable file is kept
  // until the record changes.
  std::expected<void, std::string> save(bool explicit_save);

  bool dirty() const noexcept { return dirty_; }
  const std::string& name() const noexcept { return name_; }

 private:
  bool is_secret(const std::string& key) const { return secrets_ && secrets_->secret_keys.contains(key); }
  std::optional<std::string> secret(const std::string& key);
  void migrate_clear_text();
  void changed() noexcept { dirty_ = true; }
  void keep_unreadable();
  void tell_clear_text_kept();

  std::string name_;
  std::filesystem::path file_;
  const facilities::StoreOptions* secrets_;
  const facilities::StoreOptions* opts_;
  std::optional<std::string> keep_error_;  // an unreadable file that could not be kept
  json data_ = json::object();
  FileState state_ = FileState::Missing;
  bool dirty_ = false;
  // Secrets seen this run (nullopt: known to be absent); the only copy when
  // the secret storage is unavailable.
  std::map<std::string, std::optional<std::string>> secret_cache_;
  // Clear-text secrets that could not be moved: written back as found.
  std::map<std::string, std::string> kept_clear_text_;
};

}  // namespace fw::store
