#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

#include "framework/posix/safe_replace.hpp"

namespace calvenor::documents {

// Replaces the document at `path` with `bytes` (fw::posix::replace_file): a
// symbolic link is followed, an existing file's permission bits carry over,
// and one without any write bit is refused as read-only. On failure the file
// is as it was.
std::expected<void, std::string> replace_file_atomically(
    const std::string& path, std::span<const std::uint8_t> bytes,
    const fw::posix::token_source& next_token = fw::posix::random_token);

}  // namespace calvenor::documents
