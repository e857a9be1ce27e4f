#include "documents/commands.hpp"

#include "documents/json_text.hpp"
#include "documents/list_files.hpp"
#include "documents/read_file.hpp"

namespace calvenor::documents {

std::expected<fw::RawJson, std::string> read_file_reply(const std::string& path) {
  auto file = read_file(path);
  if (!file) return std::unexpected(std::move(file.error()));
  // A leading space leaves the bridge room for its status byte.
  fw::RawJson reply{" "};
  append_json(reply.text, *file);
  return reply;
}

std::expected<fw::json, std::string> list_files_reply(const std::string& dir_path) {
  auto entries = list_files(dir_path);
  if (!entries) return std::unexpected(std::move(entries.error()));
  fw::json out = fw::json::array();
  for (const auto& e : *entries) out.push_back(to_json(e));
  return out;
}

}  // namespace calvenor::documents
