/*
 * Builds the reason texts for arguments of the wrong shape. invalid_type() names the value it
 * found through describe_json_value(), while the other two work from a length or a field name
 * alone.
 */
#include "export/epub/epub_json_reader.hpp"

#include <charconv>
#include <cstdio>

#include "common/debug_quote.hpp"

namespace calvenor::epub {
namespace {

std::string float_text(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc{}) return "NaN";
  std::string text(buf, end);
  // A whole number still reads as floating point: 2.0, not 2.
  if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string describe_json_value(const nlohmann::json& value) {
  using nlohmann::json;
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    // The library's parser stores negative integers as signed and the others as unsigned; both are
    // worded alike.
    case json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case json::value_t::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
    case json::value_t::string: return "string " + debug_quoted(value.get_ref<const std::string&>());
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    case json::value_t::binary: return "byte array";
    case json::value_t::discarded: break;
  }
  // Reached only for a discarded value, since the other cases return.
  return "unit value";
}

std::string invalid_type(const nlohmann::json& found, std::string_view expected) {
  return "invalid type: " + describe_json_value(found) + ", expected " + std::string(expected);
}

std::string invalid_length(std::size_t length, std::string_view expected) {
  return "invalid length " + std::to_string(length) + ", expected " + std::string(expected);
}

std::string missing_field(std::string_view field) {
  return "missing field `" + std::string(field) + "`";
}

}  // namespace calvenor::epub
