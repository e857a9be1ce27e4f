#pragma once
// pandoc's argument list for one export, without running anything.
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "export/pandoc/pandoc_version.hpp"

namespace calvenor::pandoc {

struct PandocArgsRequest {
  std::string input_path;
  std::string output_path;
  std::string format;  // "epub", "html" or "docx", compared exactly
  bool is_vertical = false;
  nlohmann::json metadata;               // members "title", "author", "cover" are read
  std::filesystem::path resource_dir;    // the folder that holds styles/
  HtmlEmbedding html_embedding = HtmlEmbedding::embed_resources;
};

// The error is "Unsupported format".
std::expected<std::vector<std::string>, std::string> build_pandoc_args(const PandocArgsRequest& request);

}  // namespace calvenor::pandoc
