#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calvenor::documents {

// Byte arrays cross the page bridge as JSON arrays of numbers ("[1,2,255]").
// These read and write that one shape directly, without a JSON node per byte.
std::string bytes_to_json_array(std::span<const std::uint8_t> bytes);

// Fails with the JSON reader's style of reason: "invalid value: integer
// `256`, expected u8", "invalid type: string \"x\", expected u8",
// "invalid type: map, expected a sequence".
std::expected<std::vector<std::uint8_t>, std::string> json_array_to_bytes(std::string_view json_text);

}  // namespace calvenor::documents
