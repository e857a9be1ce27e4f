#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Argument-error texts in the wording the pages already know from the
// command layer's JSON reader.
namespace calvenor::epub {

// How the reader names a value it did not expect: null, boolean `true`,
// integer `5`, floating point `1.5`, string "x", sequence, map.
std::string describe_json_value(const nlohmann::json& value);

std::string invalid_type(const nlohmann::json& found, std::string_view expected);
std::string invalid_length(std::size_t length, std::string_view expected);
std::string missing_field(std::string_view field);

}  // namespace calvenor::epub
