/*
 * Text helpers for the export: escaping for XML, reducing title markup to plain text, and tests
 * for blank text and PNG names. They work on UTF-8 bytes and decode whole code points only where
 * needed, in is_blank(). Broken input is not an error here: a malformed sequence counts as visible
 * content, and an unknown character reference is copied as it stands.
 */
#include "export/epub/epub_text.hpp"

#include <cstdint>
#include <optional>

namespace calvenor::epub {
namespace {

std::string escape(std::string_view text, bool quote) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"':
        // Element text keeps its quotes; with `quote` unset the character drops through to the
        // default case.
        if (quote) {
          out += "&quot;";
          break;
        }
        [[fallthrough]];
      default: out += c;
    }
  }
  return out;
}

// Decodes one UTF-8 sequence at text[i]; nullopt for a malformed one.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i) {
  // Going through unsigned char keeps bytes above 0x7f from turning negative where char is signed.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // The leading bits give the length of the sequence; 0 marks a byte that cannot start one.
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;
  if (length == 0 || i + length > text.size()) return std::nullopt;
  // The mask keeps the payload bits of the lead byte. For E3 80 80 the length is 3, the mask 0x0f
  // and the start value 3; two shifts by six bits then give U+3000.
  char32_t cp = length == 1 ? lead : lead & (0x7f >> length);
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(i + k) & 0x3f);
  }
  // `i` moves only on success, so after a failure it still points at the bad sequence.
  i += length;
  return cp;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

// The code points with Unicode's White_Space property. U+3000, the ideographic space, is among
// them, so a section holding nothing else counts as blank.
bool is_white_space(char32_t cp) {
  return (cp >= 0x09 && cp <= 0x0d) || cp == 0x20 || cp == 0x85 || cp == 0xa0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 || cp == 0x2029 || cp == 0x202f || cp == 0x205f ||
         cp == 0x3000;
}

// The code point of a character reference body ("amp", "#38", "#x26").
std::optional<char32_t> reference_value(std::string_view name) {
  if (name == "amp") return U'&';
  if (name == "lt") return U'<';
  if (name == "gt") return U'>';
  if (name == "quot") return U'"';
  if (name == "apos") return U'\'';
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  std::string_view digits = name.substr(hex ? 2 : 1);
  // Eight digits cannot overflow 32 bits, in hexadecimal or in decimal, so the loop needs no check
  // of its own.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : digits) {
    int digit = c >= '0' && c <= '9' ? c - '0'
                : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
                : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                              : -1;
    if (digit < 0) return std::nullopt;
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
  }
  // Zero, surrogates and values past U+10FFFF are not characters XML allows.
  if (value == 0 || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return std::nullopt;
  return static_cast<char32_t>(value);
}

// The element name of a tag body such as "rt", "/rt" or "br /".
std::string_view tag_name(std::string_view tag) {
  if (!tag.empty() && tag[0] == '/') tag.remove_prefix(1);
  // When nothing is found, `end` is npos and substr returns the whole rest.
  std::size_t end = tag.find_first_of(" \t\r\n/");
  return tag.substr(0, end);
}

}  // namespace

std::string escape_xml_text(std::string_view text) { return escape(text, false); }

std::string escape_xml_attribute(std::string_view text) { return escape(text, true); }

std::string markup_to_plain_text(std::string_view markup) {
  std::string out;
  // Ruby annotations are left out of the result: "<ruby>漢<rt>かん</rt></ruby>" gives "漢".
  int annotation_depth = 0;  // inside rt or rp
  for (std::size_t i = 0; i < markup.size();) {
    const char c = markup[i];
    if (c == '<') {
      std::size_t close = markup.find('>', i);
      if (close == std::string_view::npos) break;  // an unfinished tag shows nothing
      std::string_view tag = markup.substr(i + 1, close - i - 1);
      std::string_view name = tag_name(tag);
      if (name == "rt" || name == "rp") {
        const bool self_closing = !tag.empty() && tag.back() == '/';
        if (tag.starts_with('/')) {
          // A stray closing tag must not push the depth below zero, or the test for 0 would
          // suppress the text that follows.
          if (annotation_depth > 0) --annotation_depth;
        } else if (!self_closing) {
          ++annotation_depth;
        }
      }
      i = close + 1;
      continue;
    }
    if (c == '&') {
      std::size_t semicolon = markup.find(';', i);
      // Bounds the reference body to nine characters, enough for "#" and eight digits. A bare "&"
      // with a distant semicolon is thus taken as text.
      if (semicolon != std::string_view::npos && semicolon - i <= 10) {
        // A reference that cannot be resolved falls through and its "&" is copied like other
        // characters, so "&nbsp;" stays as written.
        if (auto cp = reference_value(markup.substr(i + 1, semicolon - i - 1))) {
          if (annotation_depth == 0) append_utf8(out, *cp);
          i = semicolon + 1;
          continue;
        }
      }
    }
    // Copying byte by byte keeps multi-byte characters whole, since no byte of them can equal "<"
    // or "&".
    if (annotation_depth == 0) out += c;
    ++i;
  }
  return out;
}

// Empty text is blank. Tags count as content, so "<p></p>" is not.
bool is_blank(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    auto cp = decode_utf8(text, i);
    if (!cp || !is_white_space(*cp)) return false;
  }
  return true;
}

bool has_png_extension(std::string_view path) {
  // No character outside ASCII lower-cases to ".png", so comparing the last
  // four bytes case-insensitively equals full Unicode lower-casing here.
  if (path.size() < 4) return false;
  std::string_view tail = path.substr(path.size() - 4);
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return tail[0] == '.' && lower(tail[1]) == 'p' && lower(tail[2]) == 'n' && lower(tail[3]) == 'g';
}

}  // namespace calvenor::epub
