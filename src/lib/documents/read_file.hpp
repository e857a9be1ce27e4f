#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "documents/file_content.hpp"

namespace calvenor::documents {

// Reads a text document in UTF-8, marked UTF-16 or Shift_JIS.
std::expected<FileContent, std::string> read_file(const std::string& path);

// "CRLF" when the text holds CR LF anywhere, else "LF".
std::string detect_line_ending(std::string_view text);

}  // namespace calvenor::documents
