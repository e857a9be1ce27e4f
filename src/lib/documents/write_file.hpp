#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace calvenor::documents {

// Saves `content` in Shift_JIS when `encoding` is exactly "Shift_JIS",
// otherwise in UTF-8; never with a byte-order mark.
std::expected<void, std::string> write_file(const std::string& path, std::string_view content,
                                            std::string_view encoding);

// Writes `content` to `path` unchanged.
std::expected<void, std::string> force_save_file(const std::string& path,
                                                 std::span<const std::uint8_t> content);

}  // namespace calvenor::documents
