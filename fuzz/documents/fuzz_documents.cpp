// libFuzzer target for the document codecs. The first byte picks the check:
// even: the rest are file bytes for the read path, checked against plain
// reference decoders; odd: the rest become text for the Shift_JIS encoder,
// and decoding what it wrote must give the text back, with references for
// the characters Shift_JIS cannot hold.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "documents/decode_document.hpp"
#include "documents/jis0208_index.hpp"
#include "documents/shift_jis.hpp"
#include "documents/utf8.hpp"

using namespace calvenor::documents;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Byte length of the valid UTF-8 prefix, by decoding and range checks.
std::size_t reference_valid_utf8_prefix(std::span<const std::uint8_t> s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint8_t b = s[i];
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return i;
    char32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    const char32_t min_for_length[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < min_for_length[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += len;
  }
  return i;
}

// The standard's Shift_JIS decoder step by step, fatal.
std::optional<std::u32string> reference_shift_jis(std::span<const std::uint8_t> s) {
  std::u32string out;
  std::uint8_t lead = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::uint8_t b = s[i];
    if (lead != 0) {
      const std::uint8_t leading = lead;
      lead = 0;
      const int offset = b < 0x7F ? 0x40 : 0x41;
      const int lead_offset = leading < 0xA0 ? 0x81 : 0xC1;
      if ((b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC)) {
        const int pointer = (leading - lead_offset) * 188 + b - offset;
        if (pointer >= 8836 && pointer <= 10715) {
          out += static_cast<char32_t>(0xE000 - 8836 + pointer);
          continue;
        }
        if (jis0208_index[pointer] != 0) {
          out += jis0208_index[pointer];
          continue;
        }
      }
      return std::nullopt;
    }
    if (b <= 0x80) out += b;
    else if (b >= 0xA1 && b <= 0xDF) out += static_cast<char32_t>(0xFF61 - 0xA1 + b);
    else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) lead = b;
    else return std::nullopt;
  }
  if (lead != 0) return std::nullopt;
  return out;
}

std::string to_utf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

void check_read_path(std::span<const std::uint8_t> bytes) {
  const std::string raw(bytes.begin(), bytes.end());
  const auto utf8_error = find_utf8_error(raw);
  check(utf8_error.has_value() == (reference_valid_utf8_prefix(bytes) != bytes.size()));
  if (utf8_error) check(utf8_error->valid_up_to == reference_valid_utf8_prefix(bytes));
  const auto sjis = decode_shift_jis(bytes);
  const auto reference = reference_shift_jis(bytes);
  check(sjis.has_value() == reference.has_value());
  if (sjis) check(*sjis == to_utf8(*reference));

  const auto decoded = decode_document(raw);
  const bool marked = raw.starts_with("\xEF\xBB\xBF") || raw.starts_with("\xFF\xFE") || raw.starts_with("\xFE\xFF");
  if (!decoded) {
    check(marked || (utf8_error && !reference));
    return;
  }
  check(!find_utf8_error(decoded->text));
  if (!marked && !utf8_error) check(decoded->encoding == "UTF-8" && decoded->text == raw);
  if (decoded->encoding == "Shift_JIS") check(!marked && utf8_error && decoded->text == to_utf8(*reference));
}

// Text from fuzz bytes: three bytes make one scalar value, biased towards
// the ranges Shift_JIS covers so most characters map.
std::u32string make_text(std::span<const std::uint8_t> bytes) {
  std::u32string text;
  for (std::size_t i = 0; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = bytes[i] | (bytes[i + 1] << 8) | (bytes[i + 2] << 16);
    char32_t cp;
    switch (v % 4) {
      case 0: cp = (v >> 2) % 0x80; break;
      case 1: cp = jis0208_index[(v >> 2) % jis0208_pointer_count]; break;
      case 2: cp = 0x3000 + (v >> 2) % 0x7000; break;
      default: cp = (v >> 2) % 0x110000; break;
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) cp = 0xFFFD;
    text += cp;
  }
  return text;
}

// Code points the encoder finds in the index (the NEC duplicates skipped).
bool in_encoder_index(char32_t cp) {
  static const std::vector<bool> present = [] {
    std::vector<bool> set(0x10000);
    for (std::size_t p = 0; p < jis0208_pointer_count; ++p) {
      if (p < 8272 || p > 8835) set[jis0208_index[p]] = jis0208_index[p] != 0;
    }
    return set;
  }();
  return cp < 0x10000 && present[cp];
}

// What decoding the encoder's bytes gives for one character.
std::string expected_round_trip(char32_t cp) {
  if (cp == 0xA5) return "\\";
  if (cp == 0x203E) return "~";
  if (cp == 0x2212) cp = 0xFF0D;
  if (cp <= 0x80 || (cp >= 0xFF61 && cp <= 0xFF9F) || in_encoder_index(cp)) {
    std::string one;
    append_utf8(one, cp);
    return one;
  }
  return "&#" + std::to_string(static_cast<std::uint32_t>(cp)) + ";";
}

void check_encoder(std::span<const std::uint8_t> bytes) {
  const std::u32string text = make_text(bytes);
  std::string expected;
  for (char32_t cp : text) expected += expected_round_trip(cp);
  const std::string encoded = encode_shift_jis(to_utf8(text));
  const auto decoded = decode_shift_jis({reinterpret_cast<const std::uint8_t*>(encoded.data()), encoded.size()});
  check(decoded.has_value());
  check(*decoded == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::span<const std::uint8_t> rest(data + 1, size - 1);
  if (data[0] % 2 == 0) check_read_path(rest);
  else check_encoder(rest);
  return 0;
}
