#pragma once
// Decodes bytes as UTF-8, putting U+FFFD in place of each maximal invalid
// subpart (the Unicode recommended practice), so a tool's error output can
// always be shown as text.
#include <string>
#include <string_view>

namespace calvenor::pandoc {

std::string utf8_lossy(std::string_view bytes);

}  // namespace calvenor::pandoc
