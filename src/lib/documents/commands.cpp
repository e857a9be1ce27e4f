#include "documents/commands.hpp"

#include "documents/list_files.hpp"
#include "documents/read_file.hpp"

namespace calvenor::documents {

std::expected<fw::json, std::string> read_file_reply(const std::string& path) {
  auto file = read_file(path);
  if (!file) return std::unexpected(std::move(file.error()));
  // The text goes to the page as one part of a frame, without JSON escaping.
  return fw::json{{"content", std::move(file->content)},
                  {"encoding", std::move(file->encoding)},
                  {"lineEnding", std::move(file->line_ending)}};
}

std::expected<fw::json, std::string> list_files_reply(const std::string& dir_path) {
  auto entries = list_files(dir_path);
  if (!entries) return std::unexpected(std::move(entries.error()));
  fw::json out = fw::json::array();
  for (const auto& e : *entries) out.push_back(to_json(e));
  return out;
}

}  // namespace calvenor::documents
