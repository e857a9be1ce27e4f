#pragma once
// Parsing command payloads. Large texts cross the bridge (whole novels), so
// this uses simdjson rather than the DOM parser's slower lexer, and turns long
// arrays of byte values into one binary value instead of a node per byte.
#include <nlohmann/json.hpp>

#include <optional>
#include <string_view>

namespace fw {

// Arrays of at least this many integers 0..255 become json::binary values.
inline constexpr std::size_t kByteArrayThreshold = 64;

std::optional<nlohmann::json> parse_payload_json(std::string_view text);

}  // namespace fw
