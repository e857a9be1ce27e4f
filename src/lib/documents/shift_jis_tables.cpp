/*
 * Builds the two lookup tables of the Shift_JIS codec from the index: pointer to packed UTF-8 for
 * decoding, code point to bytes for encoding. Zero in either means no mapping. The first call to
 * the accessor builds them, and later calls share them.
 */
#include "documents/shift_jis_tables.hpp"

#include <memory>

namespace calvenor::documents {
namespace {

// Pointers in this range decode by arithmetic, not by the index, to U+E000 through U+E757.
constexpr std::size_t eudc_first = 8836;
constexpr std::size_t eudc_last = 10715;
// Pointers the encoder skips: the duplicates of the NEC selected IBM
// extensions, so the standard's encoder picks the later, canonical ones.
constexpr std::size_t encoder_skip_first = 8272;
constexpr std::size_t encoder_skip_last = 8835;

// The top byte holds the length and the UTF-8 bytes run upwards from the lowest: U+3042 packs to
// 0x038281E3. Code points must be below 0x10000.
std::uint32_t pack_utf8(char32_t cp) {
  if (cp < 0x80) return (1u << 24) | cp;
  if (cp < 0x800) return (2u << 24) | ((0x80 | (cp & 0x3F)) << 8) | (0xC0 | (cp >> 6));
  return (3u << 24) | ((0x80 | (cp & 0x3F)) << 16) | ((0x80 | ((cp >> 6) & 0x3F)) << 8) |
         (0xE0 | (cp >> 12));
}

// Pointer 283 is row 1, column 95, giving 0x82A0. The changes of offset skip lead bytes A0 to DF
// and trail byte 7F.
std::uint16_t pointer_bytes(std::size_t pointer) {
  const std::size_t lead = pointer / 188;
  const std::size_t trail = pointer % 188;
  const std::size_t lead_offset = lead < 0x1F ? 0x81 : 0xC1;
  const std::size_t trail_offset = trail < 0x3F ? 0x40 : 0x41;
  return static_cast<std::uint16_t>(((lead + lead_offset) << 8) | (trail + trail_offset));
}

std::unique_ptr<ShiftJisTables> build_tables() {
  auto tables = std::make_unique<ShiftJisTables>();
  for (std::size_t p = 0; p < jis0208_pointer_count; ++p) {
    const char32_t cp = (p >= eudc_first && p <= eudc_last)
                            ? static_cast<char32_t>(0xE000 + p - eudc_first)
                            : jis0208_index[p];
    if (cp != 0) tables->decode_utf8[p] = pack_utf8(cp);
  }
  // Descending, so the lowest pointer of a code point is the one kept.
  for (std::size_t p = jis0208_pointer_count; p-- > 0;) {
    if (p >= encoder_skip_first && p <= encoder_skip_last) continue;
    if (const char16_t cp = jis0208_index[p]; cp != 0) tables->encode[cp] = pointer_bytes(p);
  }
  tables->encode[0x80] = 0x80;
  // This and the next entry are one-way: the bytes decode as a backslash and a tilde.
  tables->encode[0xA5] = 0x5C;
  tables->encode[0x203E] = 0x7E;
  for (char16_t cp = 0xFF61; cp <= 0xFF9F; ++cp) tables->encode[cp] = cp - 0xFF61 + 0xA1;
  // Must come after the index loop, which fills the entry copied here.
  tables->encode[0x2212] = tables->encode[0xFF0D];
  return tables;
}

}  // namespace

const ShiftJisTables& shift_jis_tables() {
  static const std::unique_ptr<ShiftJisTables> tables = build_tables();
  return *tables;
}

}  // namespace calvenor::documents
