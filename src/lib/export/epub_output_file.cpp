/*
 * Gives an export a descriptor to write to and decides what becomes of the bytes at the end.
 * create follows a symbolic link, then either opens an existing device or pipe or makes a
 * temporary file in the target's folder; write_all adds to it, and commit syncs, closes and
 * renames. An empty temp_path_ marks direct writing, but also a finished or moved-from object, and
 * tells the destructor that there is nothing to unlink. commit has to come last, since it gives up
 * the descriptor.
 */
#include "export/epub_output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "export/epub_errors.hpp"
#include "export/epub_uuid.hpp"

namespace calvenor::epub {
namespace {

namespace fs = std::filesystem;

std::string write_error(int error_number) { return "error writing to file: " + io_error_to_string(error_number); }

// Writing through a symbolic link keeps the link and replaces what it names.
fs::path resolve_target(const std::string& path) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    fs::path target = fs::canonical(path, ec);
    if (!ec) return target;
  }
  return fs::path(path);
}

}  // namespace

std::expected<PendingFile, std::string> PendingFile::create(const std::string& path) {
  const fs::path target = resolve_target(path);
  // A device or pipe is written into, never replaced by a regular file.
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return std::unexpected(io_error_to_string(errno));
    return PendingFile(fd, "", target.string());
  }
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // Keep the temporary name within the file-name limit for long book names.
  const std::string base = target.filename().string().substr(0, 120);

  for (int attempt = 0; attempt < 16; ++attempt) {
    auto suffix = random_uuid();
    if (!suffix) return std::unexpected(suffix.error());
    const std::string temp = (folder / ("." + base + "." + suffix->substr(0, 8) + ".tmp")).string();
    // O_EXCL turns a name already in use into EEXIST, which leads to a fresh suffix. For book.epub
    // the name looks like .book.epub.1a2b3c4d.tmp.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::unexpected(io_error_to_string(errno));
    }
    // A replaced book keeps its permissions.
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
      ::fchmod(fd, existing.st_mode & 07777);
    }
    return PendingFile(fd, temp, target.string());
  }
  return std::unexpected(io_error_to_string(EEXIST));
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : fd_(other.fd_), temp_path_(std::move(other.temp_path_)), target_path_(std::move(other.target_path_)) {
  // Otherwise both objects would close the descriptor and unlink the same file.
  other.fd_ = -1;
  other.temp_path_.clear();
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
}

std::expected<void, std::string> PendingFile::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(write_error(errno));
    }
    // write may take fewer bytes than offered; the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

std::expected<void, std::string> PendingFile::commit() {
  const bool replacing = !temp_path_.empty();
  // Synced before the rename, so the target name does not come to stand for data still unwritten.
  // Devices and pipes are left out, as fsync can fail on them.
  if (replacing && ::fsync(fd_) != 0) return std::unexpected(write_error(errno));
  const int fd = fd_;
  // Given up before close, so the destructor does not close the same number again when close
  // reports an error.
  fd_ = -1;
  if (::close(fd) != 0) return std::unexpected(write_error(errno));
  if (!replacing) return {};
  if (::rename(temp_path_.c_str(), target_path_.c_str()) != 0) return std::unexpected(io_error_to_string(errno));
  temp_path_.clear();
  return {};
}

}  // namespace calvenor::epub
