#pragma once

#include <array>
#include <cstddef>

namespace calvenor::documents {

// The WHATWG Encoding Standard's jis0208 index (94 rows of 188 pointers are
// addressable, 11280 of them in the index). Generated at build time.
inline constexpr std::size_t jis0208_pointer_count = 11280;
extern const std::array<char16_t, jis0208_pointer_count> jis0208_index;

}  // namespace calvenor::documents
