/*
 * Makes a uniquely named folder that a ScratchDir owns through path_ and deletes in its
 * destructor; an empty path_ means nothing is owned. Failures are returned as operating system
 * text.
 */
#include "export/pandoc_scratch_dir.hpp"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "export/pandoc_os_error.hpp"

namespace calvenor::pandoc {

std::expected<ScratchDir, std::string> ScratchDir::create(const std::filesystem::path& root) {
  std::filesystem::path base = root;
  if (base.empty()) {
    std::error_code ec;
    base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
  }
  std::string pattern = (base / "calvenor-export-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(os_error_text(errno));
  return ScratchDir(std::filesystem::path(pattern));
}

// Cleared explicitly, or the moved-from object's destructor could delete the folder its new owner
// still uses.
ScratchDir::ScratchDir(ScratchDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

ScratchDir::~ScratchDir() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::expected<void, std::string> write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  // O_EXCL makes the open fail if the name already exists, even as a symbolic link.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return std::unexpected(os_error_text(errno));
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first because close can overwrite errno.
      const int e = errno;
      ::close(fd);
      return std::unexpected(os_error_text(e));
    }
    // write may accept fewer bytes than asked, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(fd) != 0) return std::unexpected(os_error_text(errno));
  return {};
}

}  // namespace calvenor::pandoc
