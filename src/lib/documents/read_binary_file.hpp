#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

namespace calvenor::documents {

// The file's bytes.
std::expected<std::vector<std::uint8_t>, std::string> read_binary_file(const std::string& path);

}  // namespace calvenor::documents
