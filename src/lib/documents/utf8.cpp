#include "documents/utf8.hpp"

#include <simdjson.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace calvenor::documents {
namespace {

struct SecondByteRange {
  std::uint8_t low = 0;
  std::uint8_t high = 0;
};

// Length of the sequence a lead byte starts (0: never a lead byte) and the
// range its second byte must fall in; the later bytes are plain 80..BF.
struct LeadTable {
  std::array<std::uint8_t, 256> length{};
  std::array<SecondByteRange, 256> second{};

  constexpr LeadTable() {
    for (int b = 0xC2; b <= 0xDF; ++b) set(b, 2, 0x80, 0xBF);
    for (int b = 0xE0; b <= 0xEF; ++b) set(b, 3, 0x80, 0xBF);
    set(0xE0, 3, 0xA0, 0xBF);  // overlong
    set(0xED, 3, 0x80, 0x9F);  // surrogates
    for (int b = 0xF0; b <= 0xF4; ++b) set(b, 4, 0x80, 0xBF);
    set(0xF0, 4, 0x90, 0xBF);  // overlong
    set(0xF4, 4, 0x80, 0x8F);  // above U+10FFFF
  }
  constexpr void set(int lead, std::uint8_t len, std::uint8_t low, std::uint8_t high) {
    length[lead] = len;
    second[lead] = {low, high};
  }
};

constexpr LeadTable lead_table;

constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

inline bool is_continuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

// Skips ASCII a machine word at a time; returns the first index at or after
// `i` whose byte is not ASCII (or `n`).
inline std::size_t skip_ascii(const std::uint8_t* s, std::size_t i, std::size_t n) {
  while (i + 16 <= n) {
    std::uint64_t a;
    std::uint64_t b;
    std::memcpy(&a, s + i, 8);
    std::memcpy(&b, s + i + 8, 8);
    if ((a | b) & high_bits) break;
    i += 16;
  }
  while (i < n && s[i] < 0x80) ++i;
  return i;
}

// Whether the 12 bytes at `p` are four well-formed three-byte sequences
// with leads E1..EC or EE..EF (E0 and ED need their second byte checked,
// and are rare in prose). Two loads and two masks instead of twelve tests.
inline bool four_three_byte_sequences(const std::uint8_t* p) {
  if constexpr (std::endian::native != std::endian::little) return false;
  std::uint64_t a;
  std::uint32_t b;
  std::memcpy(&a, p, 8);
  std::memcpy(&b, p + 8, 4);
  if ((a & 0xC0F0C0C0F0C0C0F0ULL) != 0x80E08080E08080E0ULL) return false;
  if ((b & 0xC0C0F0C0U) != 0x8080E080U) return false;
  for (const std::uint8_t lead : {p[0], p[3], p[6], p[9]}) {
    if ((lead & 0x0F) == 0x00 || (lead & 0x0F) == 0x0D) return false;
  }
  return true;
}

// Length of the well-formed sequence at `i`, or the error found there.
struct SequenceCheck {
  std::size_t length = 0;  // > 0 when well formed
  std::optional<std::size_t> error_length;
};

inline SequenceCheck check_sequence(const std::uint8_t* s, std::size_t i, std::size_t n) {
  const std::uint8_t lead = s[i];
  const std::size_t len = lead_table.length[lead];
  if (len == 0) return {0, 1};
  if (i + 1 >= n) return {0, std::nullopt};
  const auto range = lead_table.second[lead];
  if (s[i + 1] < range.low || s[i + 1] > range.high) return {0, 1};
  for (std::size_t k = 2; k < len; ++k) {
    if (i + k >= n) return {0, std::nullopt};
    if (!is_continuation(s[i + k])) return {0, k};
  }
  return {len, std::nullopt};
}

}  // namespace

std::optional<Utf8Error> find_utf8_error(std::string_view bytes) {
  // The vectorised check answers a valid text (nearly every file) in a
  // fraction of the walk below, which is left to find where an error is.
  if (simdjson::validate_utf8(bytes.data(), bytes.size())) return std::nullopt;
  const auto* s = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t lead = s[i];
    if (lead < 0x80) {
      i = skip_ascii(s, i, n);
      continue;
    }
    // Japanese prose is mostly three-byte sequences: take them four at a
    // time, then one at a time, before the general table walk.
    if (i + 12 <= n && four_three_byte_sequences(s + i)) {
      i += 12;
      continue;
    }
    if (lead >= 0xE1 && lead != 0xED && lead <= 0xEF && i + 2 < n &&
        is_continuation(s[i + 1]) && is_continuation(s[i + 2])) {
      i += 3;
      continue;
    }
    const SequenceCheck check = check_sequence(s, i, n);
    if (check.length == 0) return Utf8Error{i, check.error_length};
    i += check.length;
  }
  return std::nullopt;
}

std::string utf8_error_text(const Utf8Error& error) {
  if (error.error_length) {
    return "invalid utf-8 sequence of " + std::to_string(*error.error_length) +
           " bytes from index " + std::to_string(error.valid_up_to);
  }
  return "incomplete utf-8 byte sequence from index " + std::to_string(error.valid_up_to);
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

char32_t next_code_point(std::string_view text, std::size_t& pos) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::size_t n = text.size();
  const std::uint8_t lead = s[pos];
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  const SequenceCheck check = check_sequence(s, pos, n);
  if (check.length == 0) {
    // Maximal valid prefix: the bytes before the offending one, at least one.
    pos += check.error_length.value_or(n - pos);
    return U'\uFFFD';
  }
  char32_t cp = lead & (0x7F >> check.length);
  for (std::size_t k = 1; k < check.length; ++k) cp = (cp << 6) | (s[pos + k] & 0x3F);
  pos += check.length;
  return cp;
}

}  // namespace calvenor::documents
