/*
 * Holds a store's ordinary keys as one JSON object and routes the secret keys to callbacks, with a
 * cache in front of them. load() has to come first: it reads the file, sets the state that save()
 * judges by, and moves secrets found in clear text out of the object. Changes only mark the record
 * dirty; nothing reaches the file until save(), which puts back the clear-text secrets that could
 * not be moved.
 */
#include "facilities/store_record.hpp"

#include "facilities/unreadable_copy.hpp"

#include <cstdio>

namespace fw::store {

// Both option pointers are kept, not copied, so the options must outlive the record. Without
// `opts` the notices come from `secrets`.
Record::Record(std::string name, std::filesystem::path file, const facilities::StoreOptions* secrets,
               const facilities::StoreOptions* opts)
    : name_(std::move(name)), file_(std::move(file)), secrets_(secrets), opts_(opts ? opts : secrets) {}

// Unsaved changes to ordinary keys are dropped. The secret cache is left alone, because it may
// hold the only copy of a secret.
void Record::load() {
  LoadedFile loaded = read_store_file(file_);
  data_ = std::move(loaded.data);
  state_ = loaded.state;
  dirty_ = false;
  kept_clear_text_.clear();
  keep_error_.reset();
  if (state_ == FileState::Unreadable) keep_unreadable();
  if (secrets_) {
    migrate_clear_text();
    tell_clear_text_kept();
  }
}

void Record::keep_unreadable() {
  auto copy = keep_unreadable_copy(file_);
  if (!copy) {
    // While this is set, save() refuses to write, so the original that could not be copied is not
    // overwritten.
    keep_error_ = copy.error();
    std::fprintf(stderr, "store %s: the file could not be read, nor kept (%s); it is not written this run\n",
                 name_.c_str(), copy.error().c_str());
    return;
  }
  std::fprintf(stderr, "store %s: the file could not be read; kept as %s, starting from an empty record\n",
               name_.c_str(), copy->c_str());
  if (opts_ && opts_->on_unreadable) opts_->on_unreadable(file_, *copy);
}

void Record::tell_clear_text_kept() {
  // The listener is told the full current list, which may be empty, and not just what changed.
  if (!secrets_->on_clear_text_kept) return;
  std::vector<std::string> keys;
  for (const auto& [key, text] : kept_clear_text_) keys.push_back(key);
  secrets_->on_clear_text_kept(keys);
}

void Record::migrate_clear_text() {
  for (const auto& key : secrets_->secret_keys) {
    auto it = data_.find(key);
    if (it == data_.end()) continue;
    json value = std::move(*it);
    data_.erase(it);
    if (!value.is_string()) {  // null or not a usable key: nothing to keep
      changed();
      continue;
    }
    std::string text = value.get<std::string>();
    // Cached before the storage is tried, so get() answers with it even when storing fails.
    secret_cache_[key] = text;
    if (secrets_->secret_set && secrets_->secret_set(key, text)) {
      changed();  // rewrite the file without it
    } else {
      std::fprintf(stderr, "store %s: %s stays where it was; the secret storage is unavailable\n", name_.c_str(),
                   key.c_str());
      // The text now lives outside data_, so keys() does not list it twice; save() merges it back.
      kept_clear_text_[key] = std::move(text);
    }
  }
}

std::optional<std::string> Record::secret(const std::string& key) {
  // A cached nullopt is a hit as well: a key known to be absent is not asked for again.
  if (auto it = secret_cache_.find(key); it != secret_cache_.end()) return it->second;
  std::optional<std::string> found = secrets_->secret_get ? secrets_->secret_get(key) : std::nullopt;
  secret_cache_[key] = found;
  return found;
}

std::optional<nlohmann::json> Record::get(const std::string& key) {
  if (is_secret(key)) {
    auto s = secret(key);
    return s ? std::optional<json>(*s) : std::nullopt;
  }
  auto it = data_.find(key);
  if (it == data_.end()) return std::nullopt;
  return *it;
}

std::expected<void, std::string> Record::set(const std::string& key, json value) {
  if (is_secret(key)) {
    if (value.is_null()) {
      remove(key);
      return {};
    }
    if (!value.is_string()) return std::unexpected("the value of " + key + " must be a string");
    std::string text = value.get<std::string>();
    secret_cache_[key] = text;
    bool stored = secrets_->secret_set && secrets_->secret_set(key, text);
    if (auto kept = kept_clear_text_.find(key); kept != kept_clear_text_.end()) {
      // The file held this key in clear text: it moves out once the secret
      // storage takes it, and until then a save must not lose it.
      if (stored) {
        kept_clear_text_.erase(kept);
        changed();
        tell_clear_text_kept();
      } else if (kept->second != text) {
        kept->second = text;
        changed();
      }
      return {};
    }
    if (!stored)
      std::fprintf(stderr, "store %s: %s is kept in memory for this run; the secret storage is unavailable\n",
                   name_.c_str(), key.c_str());
    return {};
  }
  // For an ordinary key null is a value like others and is stored, whereas for a secret key it
  // means removal.
  data_[key] = std::move(value);
  changed();
  return {};
}

bool Record::remove(const std::string& key) {
  if (is_secret(key)) {
    // Asked before the cache entry is overwritten, or the answer would be false each time.
    bool existed = secret(key).has_value();
    secret_cache_[key] = std::nullopt;
    if (kept_clear_text_.erase(key)) {
      changed();
      tell_clear_text_kept();
    }
    if (secrets_->secret_delete) secrets_->secret_delete(key);
    return existed;
  }
  if (data_.erase(key) == 0) return false;
  changed();
  return true;
}

std::vector<std::string> Record::keys() {
  std::vector<std::string> out;
  for (auto it = data_.begin(); it != data_.end(); ++it) out.push_back(it.key());
  if (secrets_)
    for (const auto& key : secrets_->secret_keys)
      if (secret(key)) out.push_back(key);
  return out;
}

void Record::clear() {
  // Secrets go through remove(), which also deletes them from the secret storage. Clearing a
  // record that is already empty does not make it dirty.
  if (secrets_)
    for (const auto& key : secrets_->secret_keys) remove(key);
  if (!data_.empty()) changed();
  data_ = json::object();
}

std::expected<void, std::string> Record::save(bool explicit_save) {
  // An explicit save of an unchanged record still writes, which creates a missing file. An
  // unchanged unreadable file is left alone and the call succeeds.
  bool worth_writing = dirty_ || (explicit_save && state_ != FileState::Unreadable);
  if (!worth_writing) return {};
  if (keep_error_) return std::unexpected("the file could not be read and could not be kept: " + *keep_error_);
  // Merged into a copy, so clear-text secrets do not get back into data_.
  json out = data_;
  for (const auto& [key, text] : kept_clear_text_) out[key] = text;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  // On failure dirty_ stays set, so a later save tries again.
  if (auto r = write_store_file(file_, out); !r) return r;
  dirty_ = false;
  state_ = FileState::Read;
  return {};
}

}  // namespace fw::store
