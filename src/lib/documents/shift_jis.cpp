#include "documents/shift_jis.hpp"

#include <array>
#include <cstring>

#include "documents/shift_jis_tables.hpp"
#include "documents/utf8.hpp"

namespace calvenor::documents {
namespace {

constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

// Lead bytes 81..9F and E0..FC, with the offset that turns them into a row.
constexpr std::array<std::uint8_t, 256> make_lead_offsets() {
  std::array<std::uint8_t, 256> t{};
  for (int b = 0x81; b <= 0x9F; ++b) t[b] = 0x81;
  for (int b = 0xE0; b <= 0xFC; ++b) t[b] = 0xC1;
  return t;
}
// Trail bytes 40..7E and 80..FC, with the offset that turns them into a column.
constexpr std::array<std::uint8_t, 256> make_trail_offsets() {
  std::array<std::uint8_t, 256> t{};
  for (int b = 0x40; b <= 0x7E; ++b) t[b] = 0x40;
  for (int b = 0x80; b <= 0xFC; ++b) t[b] = 0x41;
  return t;
}
constexpr auto lead_offsets = make_lead_offsets();
constexpr auto trail_offsets = make_trail_offsets();

// One pass over the bytes. The first (Write false) checks them and counts
// the UTF-8 bytes, so the second writes into an exactly sized string.
template <bool Write>
std::optional<std::size_t> scan_shift_jis(std::span<const std::uint8_t> bytes, char* o) {
  const auto& table = shift_jis_tables().decode_utf8;
  const std::uint8_t* s = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t size = 0;
  std::size_t i = 0;
  const auto emit = [&](const char* data, std::size_t len) {
    if constexpr (Write) std::memcpy(o + size, data, len);
    size += len;
  };
  while (i < n) {
    // Runs of two-byte characters, the bulk of Japanese prose.
    while (i + 1 < n) {
      const std::uint8_t lead_offset = lead_offsets[s[i]];
      if (lead_offset == 0) break;
      const std::uint8_t trail_offset = trail_offsets[s[i + 1]];
      if (trail_offset == 0) return std::nullopt;
      const std::uint32_t entry =
          table[static_cast<std::size_t>(s[i] - lead_offset) * 188 + s[i + 1] - trail_offset];
      if (entry == 0) return std::nullopt;
      // Little-endian: the UTF-8 bytes come first; all four are stored,
      // the output has the slack for it.
      if constexpr (Write) std::memcpy(o + size, &entry, 4);
      size += entry >> 24;
      i += 2;
    }
    if (i >= n) break;
    const std::uint8_t b = s[i];
    if (b < 0x80) {
      if (i + 8 <= n) {
        std::uint64_t word;
        std::memcpy(&word, s + i, 8);
        if ((word & high_bits) == 0) {
          emit(reinterpret_cast<const char*>(s + i), 8);
          i += 8;
          continue;
        }
      }
      emit(reinterpret_cast<const char*>(s + i), 1);
      ++i;
    } else if (b == 0x80) {
      emit("\xC2\x80", 2);
      ++i;
    } else if (b >= 0xA1 && b <= 0xDF) {
      const char32_t cp = 0xFF61 - 0xA1 + b;  // half-width katakana
      const char utf8[3] = {static_cast<char>(0xEF), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                            static_cast<char>(0x80 | (cp & 0x3F))};
      emit(utf8, 3);
      ++i;
    } else {
      return std::nullopt;  // not a lead byte, or a lead byte at the end
    }
  }
  return size;
}

}  // namespace

std::optional<std::string> decode_shift_jis(std::span<const std::uint8_t> bytes) {
  const auto size = scan_shift_jis<false>(bytes, nullptr);
  if (!size) return std::nullopt;
  std::string out;
  out.resize_and_overwrite(*size + 4, [&](char* data, std::size_t) {
    scan_shift_jis<true>(bytes, data);
    return *size;
  });
  return out;
}

std::string encode_shift_jis(std::string_view text) {
  const auto& table = shift_jis_tables().encode;
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    if (i + 8 <= n) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if ((word & high_bits) == 0) {
        out.append(text.data() + i, 8);
        i += 8;
        continue;
      }
    }
    char32_t cp;
    const auto lead = static_cast<std::uint8_t>(text[i]);
    if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && i + 2 < n &&
        (text[i + 1] & 0xC0) == 0x80 && (text[i + 2] & 0xC0) == 0x80) {
      cp = ((lead & 0x0F) << 12) | ((text[i + 1] & 0x3F) << 6) | (text[i + 2] & 0x3F);
      i += 3;
    } else {
      cp = next_code_point(text, i);
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
      continue;
    }
    const std::uint16_t mapped = cp < 0x10000 ? table[cp] : 0;
    if (mapped == 0) {
      out += "&#";
      out += std::to_string(static_cast<std::uint32_t>(cp));
      out += ';';
    } else if (mapped < 0x100) {
      out.push_back(static_cast<char>(mapped));
    } else {
      const char pair[2] = {static_cast<char>(mapped >> 8), static_cast<char>(mapped & 0xFF)};
      out.append(pair, 2);
    }
  }
  return out;
}

}  // namespace calvenor::documents
