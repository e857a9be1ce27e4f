#pragma once
// The family names of the fonts installed on the system.
#include <expected>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace calvenor::settings {

// Sorted, each name once; see font_names.hpp for which name a family gets.
std::expected<std::vector<std::string>, std::string> system_font_families();

// The names in `families` that this machine has a font for, in their order:
// the configuration's match for the name is a font of that family, or of one
// the configuration puts before it or binds to it strongly. That is the test
// the web engine's font manager makes; the weak defaults that follow a name
// do not count.
std::expected<std::vector<std::string>, std::string> present_font_families(const std::vector<std::string>& families);

// The page's list of family names: an array of strings.
std::expected<std::vector<std::string>, std::string> read_family_names(const nlohmann::json& value);

}  // namespace calvenor::settings
