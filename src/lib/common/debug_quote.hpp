#pragma once
// The quoting of values inside error texts (argument lists, JSON readers): in
// double quotes, with quotes, backslashes and control characters escaped
// (`\u{1b}` for the rest). JSON text for replies uses documents/json_text.hpp.
#include <cstdio>
#include <string>
#include <string_view>

namespace calvenor {

inline void append_debug_quoted(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buf[12];
          std::snprintf(buf, sizeof buf, "\\u{%x}", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

inline std::string debug_quoted(std::string_view text) {
  std::string out;
  append_debug_quoted(out, text);
  return out;
}

}  // namespace calvenor
