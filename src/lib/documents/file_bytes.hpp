#pragma once

#include <expected>
#include <string>

namespace calvenor::documents {

// Every byte of the file at `path`, or the operating system's error text.
std::expected<std::string, std::string> read_file_bytes(const std::string& path);

}  // namespace calvenor::documents
