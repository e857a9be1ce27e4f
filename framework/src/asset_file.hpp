#pragma once
// A file of the local-file scheme, opened as the scheme serves it: under the
// page security settings' patterns or this run's picks, a regular file only.
#include "framework/posix/unique_fd.hpp"

#include <unistd.h>

#include <cerrno>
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

// `size` bytes from `start` into a string or a byte vector; 500 when the file
// ends early or cannot be read.
template <class Bytes>
std::expected<Bytes, int> read_asset_bytes(int fd, std::uint64_t start, std::uint64_t size) {
  Bytes out(size, 0);
  std::uint64_t done = 0;
  while (done < size) {
    ssize_t n = ::pread(fd, out.data() + done, size - done, off_t(start + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return std::unexpected(500);
    done += std::uint64_t(n);
  }
  return out;
}

}  // namespace fw
