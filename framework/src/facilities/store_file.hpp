#pragma once
// Reading and writing one key-value store file: a JSON object, written
// pretty-printed through a temporary file so a crash leaves the old or the new
// content, never a mix.
#include <nlohmann/json.hpp>

#include <expected>
#include <filesystem>
#include <string>

namespace fw::store {

enum class FileState {
  Missing,     // no file yet: an empty record, created at the first save
  Read,        // a JSON object was read
  Unreadable,  // present but not readable as a JSON object: kept until a change
};

struct LoadedFile {
  nlohmann::json data = nlohmann::json::object();
  FileState state = FileState::Missing;
};

LoadedFile read_store_file(const std::filesystem::path& file);

// Replaces `file` with `data` (two-space indent), mode 0600. The error is the
// system's text with its number, e.g. "Permission denied (os error 13)".
std::expected<void, std::string> write_store_file(const std::filesystem::path& file, const nlohmann::json& data);

}  // namespace fw::store
