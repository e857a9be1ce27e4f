#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "export/epub/epub_section.hpp"

namespace calvenor {

// Builds an EPUB book (cover page when a cover is given, title page, one page
// per non-blank section) and writes it to `path`. Answers null, or the text
// the page shows. An existing file at `path` is replaced only by a complete
// book.
std::expected<nlohmann::json, std::string> export_epub(const std::string& path, const std::string& title,
                                                       const std::string& author,
                                                       const std::optional<std::string>& cover_path,
                                                       const std::vector<EpubSection>& sections);

}  // namespace calvenor
