/*
 * Reads typed values from a command's JSON arguments and words the error when one is missing or
 * unsuitable. Most readers fetch the value through member(), check its type, and wrap a failure
 * with the key and command name. Byte arrays may arrive packed as JSON binary, so bytes() accepts
 * both forms and any() turns them back into plain arrays.
 */
#include "framework/args.hpp"

#include <fmt/format.h>
#include <limits>

namespace fw {

std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason);
}

namespace {

// Long enough to recognise the value, short enough that a 50 MB string in the
// wrong place is not answered with 50 MB.
constexpr std::size_t kQuotedPrefix = 64;

// The string as a JSON literal; a longer one is cut at a character boundary
// and ends in "…" inside the quotes.
std::string quoted(const std::string& text) {
  // The limit counts bytes, not characters. Invalid UTF-8 is replaced, since an error message must
  // not throw.
  if (text.size() <= kQuotedPrefix) return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
  // text[64] exists because the string is longer than that. If a three-byte character fills bytes
  // 63 to 65, the loop steps back to 63 and the cut drops it whole.
  std::size_t cut = kQuotedPrefix;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  std::string out = json(text.substr(0, cut)).dump(-1, ' ', false, json::error_handler_t::replace);
  // size() - 1 is the position of the closing quote, so the mark lands inside the literal.
  out.insert(out.size() - 1, "…");
  return out;
}

}  // namespace

// Scalars are shown with their value, arrays and objects just by kind, which keeps the message
// short. 3.5 where text is wanted gives "invalid type: floating point `3.5`, expected a string".
std::string describe_unexpected(const json& found, std::string_view expected) {
  std::string what;
  switch (found.type()) {
    case json::value_t::null: what = "null"; break;
    case json::value_t::boolean: what = fmt::format("boolean `{}`", found.get<bool>()); break;
    case json::value_t::number_integer: what = fmt::format("integer `{}`", found.get<std::int64_t>()); break;
    case json::value_t::number_unsigned: what = fmt::format("integer `{}`", found.get<std::uint64_t>()); break;
    case json::value_t::number_float: what = fmt::format("floating point `{}`", found.dump()); break;
    case json::value_t::string: what = "string " + quoted(found.get_ref<const std::string&>()); break;
    case json::value_t::array:
    case json::value_t::binary: what = "sequence"; break;
    case json::value_t::object: what = "map"; break;
    default: what = "value"; break;
  }
  return fmt::format("invalid type: {}, expected {}", what, expected);
}

// The library stores integers as signed or unsigned, so a non-negative number of either kind
// passes. 3.0 is a float and does not.
bool is_count(const json& v) { return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0); }

// A negative number is reported as a type error as well, in the form "invalid type: integer `-1`".
std::expected<std::uint64_t, std::string> read_count(const json& v, std::string_view expected) {
  if (!is_count(v)) return std::unexpected(describe_unexpected(v, expected));
  return v.get<std::uint64_t>();
}

namespace {

// For integers of the right type but the wrong size: 70000 read as u16 gives "invalid value:
// integer `70000`, expected u16".
std::string out_of_range(const json& found, std::string_view expected) {
  return fmt::format("invalid value: integer `{}`, expected {}", found.dump(), expected);
}

}  // namespace

// Returns null for an absent key or arguments that are not an object. A key holding JSON null is
// found, so callers must tell the two apart. The pointer refers into args_.
const json* Args::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

// A raw bytes payload has no keys and gets its own message. One marked with kByteArraySubtype is a
// packed JSON array, so it falls through to the missing-key error instead.
std::expected<const json*, std::string> Args::member(std::string_view key) const {
  if (args_.is_binary() && !(args_.get_binary().has_subtype() && args_.get_binary().subtype() == kByteArraySubtype))
    return std::unexpected(invalid_args(
        name_, key,
        fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", name_, key)));
  const json* v = find(key);
  if (!v) return std::unexpected(invalid_args(name_, key, fmt::format("command {} missing required key {}", name_, key)));
  return v;
}

std::expected<std::string, std::string> Args::text(std::string_view key) const {
  auto v = member(key);
  if (!v) return std::unexpected(v.error());
  if (!(*v)->is_string()) return std::unexpected(error(key, describe_unexpected(**v, "a string")));
  return (*v)->get<std::string>();
}

// Like text() but without the copy, which helps with large strings. The view is valid only while
// the argument JSON lives unchanged.
std::expected<std::string_view, std::string> Args::text_view(std::string_view key) const {
  auto v = member(key);
  if (!v) return std::unexpected(v.error());
  if (!(*v)->is_string()) return std::unexpected(error(key, describe_unexpected(**v, "a string")));
  return std::string_view((*v)->get_ref<const std::string&>());
}

// An absent key and a JSON null both give an empty optional; a value of another type is still an
// error.
std::expected<std::optional<std::string>, std::string> Args::optional_text(std::string_view key) const {
  if (args_.is_binary()) {
    // Binary arguments can hold no key, so member() is called here for its error; otherwise they
    // would pass as an absent value.
    auto m = member(key);
    if (!m) return std::unexpected(m.error());
  }
  const json* v = find(key);
  if (!v || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return std::unexpected(error(key, describe_unexpected(*v, "a string")));
  return std::optional<std::string>(v->get<std::string>());
}

// Strict: 0, 1 and "true" are refused.
std::expected<bool, std::string> Args::boolean(std::string_view key) const {
  auto v = member(key);
  if (!v) return std::unexpected(v.error());
  if (!(*v)->is_boolean()) return std::unexpected(error(key, describe_unexpected(**v, "a boolean")));
  return (*v)->get<bool>();
}

std::expected<std::uint16_t, std::string> Args::u16(std::string_view key) const {
  auto v = member(key);
  if (!v) return std::unexpected(v.error());
  const json& j = **v;
  if (!j.is_number_integer()) return std::unexpected(error(key, describe_unexpected(j, "u16")));
  // Unsigned values are compared as unsigned, because one above the int64 range could turn
  // negative when read as signed and be misjudged. 65535 passes, 65536 does not.
  if (j.is_number_unsigned() ? j.get<std::uint64_t>() > 65535 : (j.get<std::int64_t>() < 0 || j.get<std::int64_t>() > 65535))
    return std::unexpected(error(key, out_of_range(j, "u16")));
  return static_cast<std::uint16_t>(j.get<std::int64_t>());
}

// A packed value is copied directly, and a plain array is checked element by element. An empty
// array gives an empty vector; one bad element fails the whole read.
std::expected<std::vector<std::uint8_t>, std::string> Args::bytes(std::string_view key) const {
  auto v = member(key);
  if (!v) return std::unexpected(v.error());
  const json& j = **v;
  if (j.is_binary()) return std::vector<std::uint8_t>(j.get_binary().begin(), j.get_binary().end());
  if (!j.is_array()) return std::unexpected(error(key, describe_unexpected(j, "a sequence")));
  std::vector<std::uint8_t> out;
  out.reserve(j.size());
  for (const json& e : j) {
    // 255 is taken, 256 and -1 are range errors, and 1.5 or a string is a type error.
    bool in_range = e.is_number_unsigned() ? e.get<std::uint64_t>() <= 255
                                           : e.is_number_integer() && e.get<std::int64_t>() >= 0 && e.get<std::int64_t>() <= 255;
    if (in_range) {
      out.push_back(static_cast<std::uint8_t>(e.get<std::int64_t>()));
    } else if (e.is_number_integer()) {
      return std::unexpected(error(key, out_of_range(e, "u8")));
    } else {
      return std::unexpected(error(key, describe_unexpected(e, "u8")));
    }
  }
  return out;
}

namespace {
// Byte arrays were packed by the payload parser; callers of `any` see plain JSON.
json unpack(const json& j) {
  // Works at any depth: an object holding a packed array of the bytes 1 and 2 comes back with the
  // list [1,2] under the same key.
  if (j.is_binary()) {
    json a = json::array();
    for (auto b : j.get_binary()) a.push_back(unsigned(b));
    return a;
  }
  if (j.is_array()) {
    json a = json::array();
    for (const auto& e : j) a.push_back(unpack(e));
    return a;
  }
  if (j.is_object()) {
    json o = json::object();
    for (auto it = j.begin(); it != j.end(); ++it) o[it.key()] = unpack(*it);
    return o;
  }
  return j;
}
}  // namespace

// Returns an independent copy, so the result may outlive the arguments.
std::expected<json, std::string> Args::any(std::string_view key) const {
  auto v = member(key);
  if (!v) return std::unexpected(v.error());
  return unpack(**v);
}

}  // namespace fw
