/*
 * Makes a uniquely named folder under the given root, or under the system's temporary folder when
 * the root is empty, and removes it with its contents when the owning ScratchDir goes away. Errors
 * during removal are ignored.
 */
#include "export/pandoc/pandoc_scratch_dir.hpp"

#include <fcntl.h>
#include <stdlib.h>

#include <cerrno>
#include <system_error>

#include "framework/posix/io.hpp"
#include "framework/posix/os_error.hpp"

namespace calvenor::pandoc {

std::expected<ScratchDir, std::string> ScratchDir::create(const std::filesystem::path& root) {
  std::filesystem::path base = root;
  if (base.empty()) {
    std::error_code ec;
    base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
  }
  std::string pattern = (base / "calvenor-export-XXXXXX").string();
  // mkdtemp replaces the six X in place, so pattern holds the real path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) return std::unexpected(fw::posix::os_error_text(errno));
  return ScratchDir(std::filesystem::path(pattern));
}

ScratchDir::ScratchDir(ScratchDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

ScratchDir::~ScratchDir() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::expected<void, std::string> write_new_file(const std::filesystem::path& path, std::string_view bytes) {
  // O_EXCL makes an existing file an error instead of overwriting it.
  fw::posix::unique_fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd) return std::unexpected(fw::posix::os_error_text(errno));
  if (int error = fw::posix::write_all(fd.get(), bytes)) return std::unexpected(fw::posix::os_error_text(error));
  // Some write errors surface only at close, so success waits for it.
  if (int error = fd.close()) return std::unexpected(fw::posix::os_error_text(error));
  return {};
}

}  // namespace calvenor::pandoc
