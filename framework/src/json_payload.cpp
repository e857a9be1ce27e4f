/*
 * Parses text with simdjson and copies the result into a nlohmann value, so nothing returned
 * points into the parser's memory. `convert` and `convert_array` call each other, one level of
 * nesting at a time.
 */
#include "json_payload.hpp"

#include "framework/args.hpp"

#include <simdjson.h>

namespace fw {
namespace {

using nlohmann::json;
using simdjson::dom::element;
using simdjson::dom::element_type;

json convert(element e);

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
        // One misfit, such as 256, -1 or 1.5, drops the bytes gathered so far, and the whole array
        // is converted again below as a plain list.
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

json convert(element e) {
  switch (e.type()) {
    case element_type::OBJECT: {
      json o = json::object();
      // `emplace` does not overwrite, so the first of two equal keys wins: {"a":1,"a":2} gives 1.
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

}  // namespace

std::optional<nlohmann::json> parse_payload_json(std::string_view text) {
  // One parser per thread reuses its buffers without a lock. The next parse overwrites its
  // document, which is why `convert` has to copy.
  thread_local simdjson::dom::parser parser;
  // simdjson reads a little past the end of its input, so the text is copied into a padded buffer.
  simdjson::padded_string padded(text);
  element root;
  // Failure is nullopt, distinct from the text "null", which parses to a null value.
  if (parser.parse(padded).get(root) != simdjson::SUCCESS) return std::nullopt;
  return convert(root);
}

}  // namespace fw
