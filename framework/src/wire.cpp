/*
 * Turns JSON values into the bridge's messages and frames, and back. On the way out, strip() walks
 * a value, puts null where a long text or bytes sat and records a Part pointing at the original;
 * lay_out() then fixes the header and total size, and write_layout() or message_frame() copies the
 * bytes once. On the way in, decode_frame() reads the trailing length, parses the header and puts
 * each part back along its path. Parts hold pointers, not copies, so a value has to stay alive and
 * unchanged from layout to writing.
 */
#include "wire.hpp"

#include "framework/args.hpp"

#include <simdjson.h>

#include <cstring>

namespace fw::wire {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Long arrays of byte values (pages that still send Array.from(bytes)) become
// one binary value instead of a node per byte.
constexpr std::size_t kByteArrayThreshold = 64;

json convert(element e);

// An array of 64 or more integers in 0..255 becomes one binary value tagged with
// kByteArraySubtype; 63 of them stay an ordinary array. The first element that does not fit, say
// 256, -1 or 1.0, drops the collected bytes, and the whole array is converted again element by
// element.
json convert_array(simdjson::dom::array arr) {
  std::size_t n = arr.size();
  if (n >= kByteArrayThreshold) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(n);
    bool all_bytes = true;
    for (element v : arr) {
      std::uint64_t u;
      std::int64_t i;
      if (v.is_uint64() && v.get_uint64().get(u) == simdjson::SUCCESS && u <= 255) {
        bytes.push_back(std::uint8_t(u));
      } else if (v.is_int64() && v.get_int64().get(i) == simdjson::SUCCESS && i >= 0 && i <= 255) {
        bytes.push_back(std::uint8_t(i));
      } else {
        all_bytes = false;
        break;
      }
    }
    if (all_bytes) return json::binary(std::move(bytes), kByteArraySubtype);
  }
  json out = json::array();
  out.get_ref<json::array_t&>().reserve(n);
  for (element v : arr) out.push_back(convert(v));
  return out;
}

// Copies everything out of simdjson's document, because the next parse on the same thread
// overwrites it. For a repeated key emplace keeps the first value: {"a":1,"a":2} gives 1.
json convert(element e) {
  switch (e.type()) {
    case element_type::OBJECT: {
      json o = json::object();
      for (auto [k, v] : e.get_object()) o.emplace(std::string(k), convert(v));
      return o;
    }
    case element_type::ARRAY: return convert_array(e.get_array());
    case element_type::STRING: return std::string(std::string_view(e.get_string()));
    case element_type::INT64: return std::int64_t(e.get_int64());
    case element_type::UINT64: return std::uint64_t(e.get_uint64());
    case element_type::DOUBLE: return double(e.get_double());
    case element_type::BOOL: return bool(e.get_bool());
    case element_type::NULL_VALUE: return nullptr;
  }
  return nullptr;
}

// simdjson rather than nlohmann's lexer: whole novels cross as arguments.
std::optional<json> parse_json(std::string_view text) {
  // One parser per thread keeps its buffers between calls and needs no lock.
  thread_local simdjson::dom::parser parser;
  // This copy has the spare bytes after the end that simdjson reads into, and it lets the repair
  // below write in place without touching the caller's text.
  simdjson::padded_string padded(text);
  repair_surrogate_escapes(padded.data(), padded.size());
  element root;
  if (parser.parse(padded).get(root) != simdjson::SUCCESS) return std::nullopt;
  return convert(root);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a "\uXXXX" escape at p (p[0] is the backslash), or -1.
int escape_unit(const char* p, const char* end) {
  if (end - p < 6 || p[1] != 'u') return -1;
  int v = 0;
  for (int i = 2; i < 6; ++i) {
    int h = hex_value(p[i]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

// ---- frames ----------------------------------------------------------------

struct Part {
  json path;
  const json* value;
};

bool long_text(const json& v) { return v.is_string() && v.get_ref<const std::string&>().size() >= kLongText; }

// `text_only_valid`: a text that is not UTF-8 stays in the header, where
// the JSON writer replaces its faults (a message reply's parts are cut by
// UTF-16 length, which faulty text would shift).
json strip(const json& v, json& path, std::vector<Part>& parts, bool text_only_valid = false) {
  // Bytes become a part at any length, even empty; a text only from kLongText on.
  bool part = v.is_binary() || long_text(v);
  if (part && text_only_valid && v.is_string()) {
    const auto& t = v.get_ref<const std::string&>();
    part = simdjson::validate_utf8(t.data(), t.size());
  }
  if (part) {
    // The path is copied as it stands now. For {"a":[bytes]} it is ["a",0], and the skeleton
    // becomes {"a":[null]}.
    parts.push_back({path, &v});
    return nullptr;
  }
  if (v.is_object()) {
    json o = json::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
      path.push_back(it.key());
      o[it.key()] = strip(*it, path, parts, text_only_valid);
      // Taking the step off again leaves the shared path as the caller had it, so siblings don't
      // inherit each other's keys.
      path.erase(path.end() - 1);
    }
    return o;
  }
  if (v.is_array()) {
    json a = json::array();
    for (std::size_t i = 0; i < v.size(); ++i) {
      path.push_back(i);
      a.push_back(strip(v[i], path, parts, text_only_valid));
      path.erase(path.end() - 1);
    }
    return a;
  }
  return v;
}

std::string_view part_bytes(const json& v) {
  if (v.is_binary()) {
    const auto& b = v.get_binary();
    return {reinterpret_cast<const char*>(b.data()), b.size()};
  }
  return v.get_ref<const std::string&>();
}

// A frame's parts (pointing into the value) and its header text.
struct Layout {
  std::vector<Part> parts;
  std::string head;
  std::size_t size = 0;
};

// Computes everything but the copy itself, so the exact size is known before a buffer is needed. A
// 70000-byte text as the whole value leaves a null skeleton and the single entry ["t",70000], with
// no path steps after the size.
Layout lay_out(json header, const char* key, const json& value) {
  Layout l;
  json path = json::array();
  header[key] = strip(value, path, l.parts);
  json list = json::array();
  std::size_t body = 0;
  for (const auto& p : l.parts) {
    json entry = json::array({p.value->is_binary() ? "b" : "t", part_bytes(*p.value).size()});
    for (const auto& step : p.path) entry.push_back(step);
    list.push_back(std::move(entry));
    body += part_bytes(*p.value).size();
  }
  header["parts"] = std::move(list);
  // The header is dumped only once the parts list is in it, as its length counts towards the size.
  // The replace handler keeps faulty UTF-8 in a short text or key from throwing.
  l.head = header.dump(-1, ' ', false, json::error_handler_t::replace);
  l.size = body + l.head.size() + 4;
  return l;
}

// Writes exactly l.size bytes, so the buffer must have that much room. Parts go out in list order,
// the order in which decode_frame() adds up their offsets.
void write_layout(const Layout& l, char* out) {
  for (const auto& p : l.parts) {
    auto bytes = part_bytes(*p.value);
    std::memcpy(out, bytes.data(), bytes.size());
    out += bytes.size();
  }
  std::memcpy(out, l.head.data(), l.head.size());
  out += l.head.size();
  auto n = std::uint32_t(l.head.size());
  // Lowest byte first whatever the machine's own order: a header of 300 bytes ends the frame with
  // 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out[i] = char((n >> (8 * i)) & 0xff);
}

std::string encode_frame(json header, const char* key, const json& value) {
  Layout l = lay_out(std::move(header), key, value);
  std::string out;
  // Sets the length without first filling megabytes with zeros that write_layout() would overwrite
  // at once.
  out.resize_and_overwrite(l.size, [&](char* p, std::size_t n) {
    write_layout(l, p);
    return n;
  });
  return out;
}

// The header of a frame, its parts put in place under `key`. Given the
// frame's own string, a text at its start takes that string instead of a
// copy: a fresh buffer of megabytes costs more in page faults than the copy.
std::optional<json> decode_frame(std::string_view frame, const char* key, std::string* owned = nullptr) {
  if (frame.size() < 4) return std::nullopt;
  std::uint32_t n = 0;
  for (int i = 0; i < 4; ++i) n |= std::uint32_t(std::uint8_t(frame[frame.size() - 4 + i])) << (8 * i);
  // Checked before the subtraction below, which would otherwise wrap. In a frame of 100 bytes with
  // a 30-byte header, start is 66 and the parts fill bytes 0 to 65.
  if (frame.size() - 4 < n) return std::nullopt;
  std::size_t start = frame.size() - 4 - n;
  auto header = parse_json(frame.substr(start, n));
  if (!header || !header->is_object()) return std::nullopt;
  std::size_t offset = 0;
  json* first_text = nullptr;
  std::size_t first_size = 0;
  auto parts = header->find("parts");
  if (parts != header->end()) {
    if (!parts->is_array()) return std::nullopt;
    auto target = header->find(key);
    if (target == header->end()) return std::nullopt;
    for (const json& p : *parts) {
      if (!p.is_array() || p.size() < 2 || !p[0].is_string() || !is_count(p[1])) return std::nullopt;
      std::string_view kind = p[0].get_ref<const std::string&>();
      std::uint64_t size = p[1].get<std::uint64_t>();
      // offset never passes start, so the difference can't wrap, and comparing this way avoids
      // overflow in offset + size for a huge claimed size.
      if (size > start - offset) return std::nullopt;
      std::string_view bytes = frame.substr(offset, size);
      offset += size;
      // Follows the path from the skeleton's root; an entry with no steps replaces the whole
      // value.
      json* at = &*target;
      for (std::size_t i = 2; i < p.size(); ++i) {
        const json& step = p[i];
        // The contains() test matters because operator[] would add a missing key; a path that
        // leads nowhere fails the decode instead.
        if (step.is_string() && at->is_object() && at->contains(step.get_ref<const std::string&>()))
          at = &(*at)[step.get_ref<const std::string&>()];
        else if (is_count(step) && at->is_array() && step.get<std::uint64_t>() < at->size())
          at = &(*at)[step.get<std::size_t>()];
        else
          return std::nullopt;
      }
      if (kind == "t") {
        if (!simdjson::validate_utf8(bytes.data(), bytes.size())) return std::nullopt;
        // offset has already moved past this part, so it equals size only when the part began at
        // byte 0. Empty texts are excluded, so at most one part can claim the string.
        if (owned && offset == size && size > 0) {
          first_text = at;  // filled last: the later parts are still read from the frame
          first_size = size;
        } else {
          *at = std::string(bytes);
        }
      } else if (kind == "b") {
        *at = json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
      } else {
        return std::nullopt;
      }
    }
  }
  // The parts must cover the bytes before the header exactly. A frame without a parts list must
  // therefore start with its header.
  if (offset != start) return std::nullopt;
  if (first_text) {
    // Taken after the last check, so a failed decode leaves the caller's string as it was. The
    // resize cuts off the later parts, the header and the length.
    std::string text = std::move(*owned);
    text.resize(first_size);
    *first_text = std::move(text);
  }
  return header;
}

// A frame without "args" gives an empty object, as empty argument text does in parse_args(). A
// missing or non-string "cmd" rejects the frame.
std::optional<Request> decode_request(std::string_view frame, std::string* owned) {
  auto header = decode_frame(frame, "args", owned);
  if (!header) return std::nullopt;
  auto cmd = header->find("cmd");
  if (cmd == header->end() || !cmd->is_string()) return std::nullopt;
  Request r{cmd->get<std::string>(), json::object()};
  if (auto args = header->find("args"); args != header->end()) r.args = std::move(*args);
  return r;
}

}  // namespace

void repair_surrogate_escapes(char* text, std::size_t size) {
  char* end = text + size;
  char* p = text;
  while ((p = static_cast<char*>(std::memchr(p, '\\', std::size_t(end - p))))) {
    int unit = escape_unit(p, end);
    if (unit < 0) {
      p += 2;  // any other escape, "\\" included
      // A single backslash at the very end puts p past end, and the length given to memchr would
      // wrap.
      if (p >= end) break;
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      int next = p + 6 < end && p[6] == '\\' ? escape_unit(p + 6, end) : -1;
      if (next >= 0xDC00 && next <= 0xDFFF) {
        p += 12;  // a pair
        continue;
      }
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) std::memcpy(p + 2, "FFFD", 4);
    p += 6;
  }
}

// The returned views point into msg's buffer, which must outlive them. With a separator missing,
// the remaining fields are empty; after the second one everything belongs to args, further zero
// bytes included.
Message split_message(std::string_view msg) {
  auto take = [&msg]() {
    auto pos = msg.find('\0');
    std::string_view part = msg.substr(0, pos);
    msg = pos == std::string_view::npos ? std::string_view{} : msg.substr(pos + 1);
    return part;
  };
  Message m;
  m.origin = take();
  m.cmd = take();
  m.args = msg;
  return m;
}

std::optional<json> parse_args(std::string_view text) {
  if (text.empty()) return json::object();
  return parse_json(text);
}

std::optional<Request> decode_request_frame(std::string_view frame) { return decode_request(frame, nullptr); }

std::optional<Request> decode_request_frame(std::string&& frame) { return decode_request(frame, &frame); }

std::string encode_request_frame(std::string_view cmd, const json& args) {
  return encode_frame(json{{"cmd", std::string(cmd)}}, "args", args);
}

// Uses the same limits as strip(), so it is true exactly when encode_frame() would cut out at
// least one part. It stops at the first one found.
bool needs_frame(const json& value) {
  if (value.is_binary()) return true;
  if (value.is_string()) return value.get_ref<const std::string&>().size() >= kLongText;
  if (value.is_structured())
    for (const auto& v : value)
      if (needs_frame(v)) return true;
  return false;
}

// Serializes straight behind the "1" rather than into a second string. Bytes would come out as
// nlohmann's object of "bytes" and "subtype", so values for which needs_frame() is true belong in
// message_frame().
std::string message_ok(const json& value) {
  std::string out = "1";
  nlohmann::detail::serializer<json> s(nlohmann::detail::output_adapter<char>(out), ' ',
                                       json::error_handler_t::replace);
  s.dump(value, false, false, 0);
  return out;
}

std::string message_error(std::string_view error) { return "0" + std::string(error); }

// Two lengths are kept per part: units, which the page uses to cut the reply string, and the UTF-8
// bytes added to body, which size the buffer.
std::string message_frame(const json& value) {
  std::vector<Part> parts;
  json path = json::array();
  json header = {{"value", strip(value, path, parts, true)}};
  json list = json::array();
  std::size_t body = 0;
  for (const auto& p : parts) {
    std::string_view bytes = part_bytes(*p.value);
    std::size_t units = 0;
    if (p.value->is_binary()) {
      units = bytes.size();
      // A byte from 0x80 up takes two bytes in UTF-8 but is still one unit: 41 FF counts 2 units
      // and 3 bytes.
      for (unsigned char c : bytes) body += c < 0x80 ? 1 : 2;
    } else {
      // UTF-16 units: one per lead byte, two for a four-byte sequence.
      for (unsigned char c : bytes) units += ((c & 0xC0) != 0x80) + (c >= 0xF0);
      // Texts are copied as they are: "é😀" adds 6 bytes and counts 3 units.
      body += bytes.size();
    }
    json entry = json::array({p.value->is_binary() ? "b" : "t", units});
    for (const auto& step : p.path) entry.push_back(step);
    list.push_back(std::move(entry));
  }
  header["parts"] = std::move(list);
  std::string out = "T";
  nlohmann::detail::serializer<json> s(nlohmann::detail::output_adapter<char>(out), ' ',
                                       json::error_handler_t::replace);
  s.dump(header, false, false, 0);
  // The JSON writer escapes line breaks inside strings, so the first one in the reply ends the
  // header.
  out += '\n';
  // Written in place: a per-character append of megabytes is the slow part.
  std::size_t at = out.size();
  // body must match what the loops write, since the buffer has no room beyond it.
  out.resize_and_overwrite(at + body, [&](char* base, std::size_t) {
    char* w = base + at;
    for (const auto& p : parts) {
      std::string_view bytes = part_bytes(*p.value);
      if (!p.value->is_binary()) {
        std::memcpy(w, bytes.data(), bytes.size());
        w += bytes.size();
        continue;
      }
      // Each byte as the character of that code (U+0000..U+00FF).
      for (unsigned char c : bytes) {
        // 0xFF goes out as C3 BF, the UTF-8 form of U+00FF.
        if (c < 0x80) {
          *w++ = char(c);
        } else {
          *w++ = char(0xC0 | (c >> 6));
          *w++ = char(0x80 | (c & 0x3F));
        }
      }
    }
    return std::size_t(w - base);
  });
  return out;
}

std::string encode_reply_frame(const json& value) { return encode_frame(json{{"ok", true}}, "value", value); }

struct ReplyFrame::Impl {
  Layout layout;
};
ReplyFrame::ReplyFrame(const json& value) : impl_(std::make_unique<Impl>(lay_out(json{{"ok", true}}, "value", value))) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
ReplyFrame::~ReplyFrame() = default;
std::size_t ReplyFrame::size() const noexcept { return impl_->layout.size; }
void ReplyFrame::write_to(char* out) const { write_layout(impl_->layout, out); }

// The error text stays in the header however long it is; the value is null and the parts list
// empty.
std::string encode_error_frame(std::string_view error) {
  return encode_frame(json{{"ok", false}, {"error", std::string(error)}}, "value", nullptr);
}

// Without a boolean "ok" the frame is rejected, while a failure without an error text is accepted
// with an empty one.
std::optional<Reply> decode_reply_frame(std::string_view frame) {
  auto header = decode_frame(frame, "value");
  if (!header) return std::nullopt;
  auto ok = header->find("ok");
  if (ok == header->end() || !ok->is_boolean()) return std::nullopt;
  Reply r;
  r.ok = ok->get<bool>();
  if (r.ok) {
    if (auto v = header->find("value"); v != header->end()) r.value = std::move(*v);
  } else if (auto e = header->find("error"); e != header->end() && e->is_string()) {
    r.error = e->get<std::string>();
  }
  return r;
}

}  // namespace fw::wire
