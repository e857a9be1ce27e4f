#include "documents/byte_array_json.hpp"

#include <array>
#include <charconv>
#include <cstring>
#include <cstdlib>

#include "documents/utf8.hpp"

namespace calvenor::documents {
namespace {

struct DecimalTable {
  std::array<std::array<char, 4>, 256> text{};  // digits, then a comma
  std::array<std::uint8_t, 256> length{};

  constexpr DecimalTable() {
    for (int v = 0; v < 256; ++v) {
      int n = 0;
      if (v >= 100) text[v][n++] = static_cast<char>('0' + v / 100);
      if (v >= 10) text[v][n++] = static_cast<char>('0' + v / 10 % 10);
      text[v][n++] = static_cast<char>('0' + v % 10);
      text[v][n] = ',';
      length[v] = static_cast<std::uint8_t>(n);
    }
  }
};
constexpr DecimalTable decimal_table;

class ByteArrayParser {
 public:
  explicit ByteArrayParser(std::string_view text) : text_(text) {}

  std::expected<std::vector<std::uint8_t>, std::string> parse() {
    skip_whitespace();
    if (at_end()) return fail("EOF while parsing a value");
    if (peek() != '[') return fail(describe_value(", expected a sequence"));
    ++pos_;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text_.size() / 3);
    skip_whitespace();
    if (!at_end() && peek() == ']') {
      ++pos_;
    } else {
      for (;;) {
        skip_whitespace();
        if (at_end()) return fail("EOF while parsing a list");
        if (peek() == ']' && !bytes.empty()) return fail("trailing comma");
        auto byte = parse_byte();
        if (!byte) return std::unexpected(std::move(byte.error()));
        bytes.push_back(*byte);
        skip_whitespace();
        if (at_end()) return fail("EOF while parsing a list");
        const char c = text_[pos_++];
        if (c == ']') break;
        if (c != ',') return fail("expected `,` or `]`");
      }
    }
    skip_whitespace();
    if (!at_end()) return fail("trailing characters");
    return bytes;
  }

 private:
  static std::unexpected<std::string> fail(std::string reason) { return std::unexpected(std::move(reason)); }

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return text_[pos_]; }
  void skip_whitespace() {
    while (!at_end() && (peek() == ' ' || peek() == '\n' || peek() == '\r' || peek() == '\t')) ++pos_;
  }

  std::expected<std::uint8_t, std::string> parse_byte() {
    // The common case: one to three digits.
    unsigned value = 0;
    std::size_t i = pos_;
    while (i < text_.size() && i - pos_ < 4 && text_[i] >= '0' && text_[i] <= '9') {
      value = value * 10 + static_cast<unsigned>(text_[i] - '0');
      ++i;
    }
    const bool plain = i > pos_ && i - pos_ <= 3 && (i - pos_ == 1 || text_[pos_] != '0') &&
                       (i == text_.size() || !is_number_char(text_[i]));
    if (plain && value <= 255) {
      pos_ = i;
      return static_cast<std::uint8_t>(value);
    }
    return fail(describe_value(", expected u8"));
  }

  static bool is_number_char(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
  }

  // What the value at the cursor is and what was wanted, in the JSON
  // reader's words; a syntax error when no value starts there.
  // An integer is the right type for a byte, so there it is a wrong value.
  std::string describe_value(std::string_view wanted) {
    const std::string found = describe_found();
    if (found.empty()) return "expected value";
    const bool wrong_value = wanted == ", expected u8" && found.starts_with("integer");
    return (wrong_value ? "invalid value: " : "invalid type: ") + found + std::string(wanted);
  }

  std::string describe_found() {
    const char c = peek();
    if (c == '{') return "map";
    if (c == '[') return "sequence";
    if (c == '"') return describe_string();
    if (c == '-' || (c >= '0' && c <= '9')) return describe_number();
    for (const std::string_view word : {"true", "false"}) {
      if (text_.substr(pos_).starts_with(word)) return "boolean `" + std::string(word) + "`";
    }
    if (text_.substr(pos_).starts_with("null")) return "null";
    return {};
  }

  std::string describe_number() {
    std::size_t end = pos_;
    bool is_float = false;
    while (end < text_.size() && is_number_char(text_[end])) {
      if (text_[end] == '.' || text_[end] == 'e' || text_[end] == 'E') is_float = true;
      ++end;
    }
    const std::string literal(text_.substr(pos_, end - pos_));
    if (!is_float) return "integer `" + literal + "`";
    const double value = std::strtod(literal.c_str(), nullptr);
    char buffer[400];
    auto [last, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string shown = ec == std::errc{} ? std::string(buffer, last) : literal;
    if (shown.find('.') == std::string::npos) shown += ".0";
    return "floating point `" + shown + "`";
  }

  // The string's value shown as a debug print shows it: quoted, with
  // quotes, backslashes and the common control characters escaped.
  std::string describe_string() {
    std::string shown = "string \"";
    for (std::size_t i = pos_ + 1; i < text_.size() && text_[i] != '"'; ++i) {
      char c = text_[i];
      if (c == '\\' && i + 1 < text_.size()) {
        const char e = text_[++i];
        if (e == 'u' && i + 4 < text_.size()) {
          append_utf8(shown, static_cast<char32_t>(std::strtoul(std::string(text_.substr(i + 1, 4)).c_str(), nullptr, 16)));
          i += 4;
          continue;
        }
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e;
      }
      switch (c) {
        case '"': shown += "\\\""; break;
        case '\\': shown += "\\\\"; break;
        case '\n': shown += "\\n"; break;
        case '\t': shown += "\\t"; break;
        case '\r': shown += "\\r"; break;
        default: shown += c;
      }
    }
    return shown + "\"";
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace

std::string bytes_to_json_array(std::span<const std::uint8_t> bytes) {
  std::string out(bytes.size() * 4 + 2, '\0');
  char* o = out.data();
  *o++ = '[';
  for (const std::uint8_t b : bytes) {
    std::memcpy(o, decimal_table.text[b].data(), 4);  // digits and a comma
    o += decimal_table.length[b] + 1;
  }
  if (!bytes.empty()) --o;  // the last comma
  *o++ = ']';
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

std::expected<std::vector<std::uint8_t>, std::string> json_array_to_bytes(std::string_view json_text) {
  return ByteArrayParser(json_text).parse();
}

}  // namespace calvenor::documents
