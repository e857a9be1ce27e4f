#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace calvenor::documents {

// Result of `read_file`.
struct FileContent {
  std::string content;
  std::string encoding;     // "UTF-8" or "Shift_JIS"
  std::string line_ending;  // "LF" or "CRLF"

  bool operator==(const FileContent&) const = default;
};

inline nlohmann::json to_json(const FileContent& file) {
  return {{"content", file.content}, {"encoding", file.encoding}, {"lineEnding", file.line_ending}};
}

}  // namespace calvenor::documents
