#include "framework/args.hpp"

#include <fmt/format.h>
#include <limits>

namespace fw {

std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason);
}

std::string describe_unexpected(const json& found, std::string_view expected) {
  std::string what;
  switch (found.type()) {
    case json::value_t::null: what = "null"; break;
    case json::value_t::boolean: what = fmt::format("boolean `{}`", found.get<bool>()); break;
    case json::value_t::number_integer: what = fmt::format("integer `{}`", found.get<std::int64_t>()); break;
    case json::value_t::number_unsigned: what = fmt::format("integer `{}`", found.get<std::uint64_t>()); break;
    case json::value_t::number_float: what = fmt::format("floating point `{}`", found.dump()); break;
    case json::value_t::string: what = fmt::format("string {}", found.dump()); break;
    case json::value_t::array: what = "sequence"; break;
    case json::value_t::object: what = "map"; break;
    default: what = "value"; break;
  }
  return fmt::format("invalid type: {}, expected {}", what, expected);
}

namespace {

std::string out_of_range(const json& found, std::string_view expected) {
  return fmt::format("invalid value: integer `{}`, expected {}", found.dump(), expected);
}

}  // namespace

const json* Args::find(std::string_view key) const {
  if (!args_.is_object()) return nullptr;
  auto it = args_.find(key);
  return it == args_.end() ? nullptr : &*it;
}

std::expected<const json*, std::string> Args::member(std::string_view key) const {
  if (args_.is_binary())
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

std::expected<std::optional<std::string>, std::string> Args::optional_text(std::string_view key) const {
  if (args_.is_binary()) return std::unexpected(member(key).error());
  const json* v = find(key);
  if (!v || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return std::unexpected(error(key, describe_unexpected(*v, "a string")));
  return std::optional<std::string>(v->get<std::string>());
}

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
  if (j.is_number_unsigned() ? j.get<std::uint64_t>() > 65535 : (j.get<std::int64_t>() < 0 || j.get<std::int64_t>() > 65535))
    return std::unexpected(error(key, out_of_range(j, "u16")));
  return static_cast<std::uint16_t>(j.get<std::int64_t>());
}

std::expected<std::vector<std::uint8_t>, std::string> Args::bytes(std::string_view key) const {
  auto v = member(key);
  if (!v) return std::unexpected(v.error());
  const json& j = **v;
  if (!j.is_array()) return std::unexpected(error(key, describe_unexpected(j, "a sequence")));
  std::vector<std::uint8_t> out;
  out.reserve(j.size());
  for (const json& e : j) {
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

std::expected<json, std::string> Args::any(std::string_view key) const {
  auto v = member(key);
  if (!v) return std::unexpected(v.error());
  return **v;
}

}  // namespace fw
