#pragma once

#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace calvenor {

// One chapter of an EPUB export: `title` is XHTML character data, `content`
// XHTML body markup.
struct EpubSection {
  std::string title;
  std::string content;
};

// Reads the `sections` argument: an array whose elements are either
// {"title": ..., "content": ...} or ["title", "content"]. The error is the
// reader's reason text alone; the dispatcher wraps it into its argument error.
std::expected<std::vector<EpubSection>, std::string> read_epub_sections(const nlohmann::json& value);

// Reads one element of that array.
std::expected<EpubSection, std::string> read_epub_section(const nlohmann::json& value);

}  // namespace calvenor
