#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace calvenor::documents {

// One element of the `list_files` result.
struct FileEntry {
  std::string name;
  std::string path;
  bool is_dir = false;

  bool operator==(const FileEntry&) const = default;
};

inline nlohmann::json to_json(const FileEntry& entry) {
  return {{"name", entry.name}, {"path", entry.path}, {"is_dir", entry.is_dir}};
}

}  // namespace calvenor::documents
