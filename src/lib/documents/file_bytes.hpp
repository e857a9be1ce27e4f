#pragma once

#include <expected>
#include <string>

namespace calvenor::documents {

// Every byte of the regular file at `path`, or the error text: a system
// error, a path holding NUL, or a FIFO, device or socket (refused at once).
std::expected<std::string, std::string> read_file_bytes(const std::string& path);

}  // namespace calvenor::documents
