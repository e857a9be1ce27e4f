#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace calvenor::documents {

// The WHATWG Shift_JIS decoder in fatal mode: the UTF-8 text, or nothing
// when the standard's decoder would report an error.
std::optional<std::string> decode_shift_jis(std::span<const std::uint8_t> bytes);

// The WHATWG Shift_JIS encoder; a character it cannot map is written as a
// decimal numeric character reference ("&#128512;"). Malformed UTF-8 in
// `text` counts as U+FFFD.
std::string encode_shift_jis(std::string_view text);

}  // namespace calvenor::documents
