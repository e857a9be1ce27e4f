#pragma once

#include <array>
#include <cstdint>

#include "documents/jis0208_index.hpp"

namespace calvenor::documents {

// Tables derived once from the jis0208 index for the hot loops.
struct ShiftJisTables {
  // Per pointer: the UTF-8 bytes of its code point in the low bytes and the
  // byte count in the top byte; 0 where the decoder reports an error.
  std::array<std::uint32_t, jis0208_pointer_count> decode_utf8{};
  // Per BMP code point: the lead byte in the high byte and the trail in the
  // low byte, or a single byte with the high byte 0; 0 when unmappable.
  std::array<std::uint16_t, 0x10000> encode{};
};

const ShiftJisTables& shift_jis_tables();

}  // namespace calvenor::documents
