#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <span>
#include <string>

namespace calvenor::documents {

// Draws the unique part of a temporary file's name.
using TokenSource = std::function<std::string()>;
std::string random_token();

// Replaces the file at `path` with `bytes` in one step: a new temporary file
// beside it, written and flushed to disk, renamed over it. A symbolic link
// is followed, so its target is replaced and the link kept; an existing
// file's permission bits carry over, and one without any write bit is
// refused as read-only. On failure the file is as it was.
std::expected<void, std::string> replace_file_atomically(const std::string& path,
                                                         std::span<const std::uint8_t> bytes,
                                                         const TokenSource& next_token = random_token);

}  // namespace calvenor::documents
