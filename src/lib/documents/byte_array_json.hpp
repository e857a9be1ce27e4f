#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace calvenor::documents {

// The bytes of `read_binary_file` as the page bridge carries them today: a
// JSON array of numbers ("[1,2,255]"), written without a JSON node per byte.
std::string bytes_to_json_array(std::span<const std::uint8_t> bytes);

}  // namespace calvenor::documents
