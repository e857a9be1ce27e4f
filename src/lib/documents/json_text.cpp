/*
 * Appends JSON text to the caller's string. A lookup table marks the bytes that need escaping;
 * stretches without them are copied whole, and each marked byte is escaped on its own in between.
 */
#include "documents/json_text.hpp"

#include <array>
#include <cstring>

namespace calvenor::documents {
namespace {

// Bytes from 0x80 up stay false, so multi-byte UTF-8 passes through untouched.
constexpr std::array<bool, 256> needs_escape = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = true;
  t['"'] = t['\\'] = true;
  return t;
}();

void append_escape(std::string& out, unsigned char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      static constexpr char hex[] = "0123456789abcdef";
      const char u[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
      out.append(u, sizeof u);
    }
  }
}

}  // namespace

void append_json_string(std::string& out, std::string_view text) {
  // Prose has a line break every few dozen bytes; room for those and a few
  // quotes avoids growing the buffer while writing.
  out.reserve(out.size() + text.size() + text.size() / 16 + 2);
  out += '"';
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* run = p;
    while (p < end && !needs_escape[static_cast<unsigned char>(*p)]) ++p;
    // The run is empty when an escaped byte comes first or directly follows another.
    out.append(run, static_cast<std::size_t>(p - run));
    if (p < end) append_escape(out, static_cast<unsigned char>(*p++));
  }
  out += '"';
}

void append_json(std::string& out, const FileContent& file) {
  out += "{\"content\":";
  append_json_string(out, file.content);
  out += ",\"encoding\":";
  append_json_string(out, file.encoding);
  out += ",\"lineEnding\":";
  append_json_string(out, file.line_ending);
  out += '}';
}

}  // namespace calvenor::documents
