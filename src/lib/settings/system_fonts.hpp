#pragma once
// The family names of the fonts installed on the system.
#include <expected>
#include <string>
#include <vector>

namespace calvenor::settings {

// Sorted, each name once; see font_names.hpp for which name a family gets.
std::expected<std::vector<std::string>, std::string> system_font_families();

}  // namespace calvenor::settings
