/*
 * Writes the finished book to its path in one of two ways. create() picks the way and fills one of
 * the two members, and write_all() and commit() then branch on whether replacement_ is set.
 * Callers write first and commit last.
 */
#include "export/epub/epub_output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "framework/posix/io.hpp"
#include "framework/posix/os_error.hpp"

namespace calvenor::epub {
namespace {

std::string write_error(int error_number) {
  return "error writing to file: " + fw::posix::os_error_text(error_number);
}

}  // namespace

std::expected<PendingFile, std::string> PendingFile::create(const std::string& path) {
  auto target = fw::posix::resolve_links(path);
  if (!target) return std::unexpected(std::move(target.error()));
  // A device or pipe is written into, never replaced by a regular file. A
  // pipe nobody reads fails at once instead of waiting for a reader.
  struct stat existing;
  // A path that cannot be examined, such as one that does not exist yet, goes on to the
  // replacement, and so does a folder.
  if (::stat(target->c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
    // O_NONBLOCK is wanted for the open alone. It is cleared afterwards, so writing to a full pipe
    // waits instead of failing with EAGAIN.
    fw::posix::unique_fd fd(::open(target->c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC));
    if (!fd) return std::unexpected(fw::posix::os_error_text(errno));
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    return PendingFile(std::move(fd));
  }
  auto file = fw::posix::replacement::begin(*target);
  if (!file) return std::unexpected(std::move(file.error()));
  return PendingFile(std::move(*file));
}

std::expected<void, std::string> PendingFile::write_all(std::string_view bytes) {
  const int error = replacement_ ? replacement_->write(bytes) : fw::posix::write_all(device_.get(), bytes);
  if (error) return std::unexpected(write_error(error));
  return {};
}

std::expected<void, std::string> PendingFile::commit() {
  if (!replacement_) {
    // A device has nothing to rename, but close can still report a write error.
    if (int error = device_.close()) return std::unexpected(write_error(error));
    return {};
  }
  // finish() must succeed before the rename, or an incomplete file could take the target's place.
  if (int error = replacement_->finish()) return std::unexpected(write_error(error));
  if (int error = replacement_->commit()) return std::unexpected(fw::posix::os_error_text(error));
  return {};
}

}  // namespace calvenor::epub
