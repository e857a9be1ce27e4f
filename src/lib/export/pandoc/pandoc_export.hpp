#pragma once
// The export_with_pandoc command: a Markdown text to EPUB, HTML or DOCX through
// the external pandoc program, with ruby runs put into DOCX output.
#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "export/pandoc/pandoc_locate.hpp"

namespace calvenor::pandoc {

struct PandocContext {
  std::filesystem::path resource_dir;  // the folder that holds styles/
  // A pandoc that has not finished by then is stopped and reported.
  std::chrono::milliseconds time_limit = std::chrono::minutes(10);
  std::vector<std::filesystem::path> install_paths = default_pandoc_install_paths();
  std::filesystem::path temp_root;  // empty: the system's temporary folder
};

// Replies null, or the error text the page shows.
std::expected<nlohmann::json, std::string> export_with_pandoc(const PandocContext& ctx,
                                                              const std::string& source_content,
                                                              const std::string& output_path,
                                                              const std::string& format, bool is_vertical,
                                                              const std::optional<std::string>& pandoc_path_setting,
                                                              const nlohmann::json& metadata);

}  // namespace calvenor::pandoc
