/*
 * Turns raw bytes into UTF-8 text, or into nothing if they are malformed. decode_with_bom_sniffing
 * settles the encoding and how many mark bytes to drop, decode_as sends the remaining bytes to one
 * decoder, and the encoding used travels back with the text. UTF-8 input is validated and then
 * copied as it is, while UTF-16 is rebuilt one code point at a time.
 */
#include "documents/text_decoder.hpp"

#include <string_view>

#include "documents/shift_jis.hpp"
#include "documents/utf8.hpp"

namespace calvenor::documents {
namespace {

std::optional<std::string> decode_utf8(std::span<const std::uint8_t> bytes) {
  const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (find_utf8_error(view)) return std::nullopt;
  return std::string(view);
}

std::optional<std::string> decode_as(std::span<const std::uint8_t> bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::utf8: return decode_utf8(bytes);
    case Encoding::utf16le: return decode_utf16(bytes, false);
    case Encoding::utf16be: return decode_utf16(bytes, true);
    case Encoding::shift_jis: return decode_shift_jis(bytes);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> decode_utf16(std::span<const std::uint8_t> bytes, bool big_endian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string out;
  // Two input bytes give at most three UTF-8 bytes, and a four-byte surrogate pair gives four, so
  // one and a half times the input is enough.
  out.reserve(bytes.size() + bytes.size() / 2);
  const auto unit_at = [&](std::size_t i) -> char32_t {
    return big_endian ? (bytes[i] << 8) | bytes[i + 1] : (bytes[i + 1] << 8) | bytes[i];
  };
  for (std::size_t i = 0; i < bytes.size(); i += 2) {
    const char32_t unit = unit_at(i);
    // A low half is consumed together with its high half below, so one met here has no partner.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return std::nullopt;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return std::nullopt;
      const char32_t low = unit_at(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Each half carries ten bits: D842 DFB7 gives 0x10000 + (0x42 << 10) + 0x3B7 = U+20BB7.
      append_utf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
      i += 2;
      continue;
    }
    append_utf8(out, unit);
  }
  return out;
}

std::optional<DecodedText> decode_with_bom_sniffing(std::span<const std::uint8_t> bytes,
                                                    Encoding fallback) {
  Encoding encoding = fallback;
  std::size_t mark = 0;
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
    encoding = Encoding::utf8;
    mark = 3;
  } else if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    encoding = Encoding::utf16le;
    mark = 2;
  } else if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
    encoding = Encoding::utf16be;
    mark = 2;
  }
  auto text = decode_as(bytes.subspan(mark), encoding);
  if (!text) return std::nullopt;
  return DecodedText{std::move(*text), encoding};
}

}  // namespace calvenor::documents
