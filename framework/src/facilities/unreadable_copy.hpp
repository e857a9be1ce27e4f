#pragma once
// A file the program could not read is kept beside itself before anything is
// written over it, so the user's settings are never lost to a bad byte.
#include <expected>
#include <filesystem>
#include <string>

namespace fw {

// Keeps `file` as "<name>.unreadable-<YYYYMMDD-HHMMSS>" in its folder (a
// further "-N" when that name is taken; an earlier copy is never replaced)
// and returns the copy's path. A copy already holding the same bytes is
// returned instead of making another.
std::expected<std::filesystem::path, std::string> keep_unreadable_copy(const std::filesystem::path& file);

}  // namespace fw
