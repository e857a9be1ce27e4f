#pragma once
// A file of the local-file scheme, opened as the scheme serves it: under the
// page security settings' patterns or this run's picks, a regular file only.
#include "framework/posix/unique_fd.hpp"

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace fw {

class App;

struct AssetFile {
  posix::unique_fd fd;
  std::uint64_t size = 0;
  std::string type;  // the MIME type guessed from the name
};

// The file an asset URL's path names (percent-encoded, with its leading
// slash), or the HTTP status that refuses it.
std::expected<AssetFile, int> open_asset(App& app, std::string_view url_path);

}  // namespace fw
