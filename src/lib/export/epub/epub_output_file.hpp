#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "framework/posix/safe_replace.hpp"
#include "framework/posix/unique_fd.hpp"

namespace calvenor::epub {

// The book's file while it is written: a safe replace (fw::posix), so a
// failed export leaves an existing file as it was. An existing device or pipe
// at the path is written into directly.
class PendingFile {
 public:
  // Fails with the system's message when the folder takes no new file.
  static std::expected<PendingFile, std::string> create(const std::string& path);

  // Fails with "error writing to file: " and the system's message.
  std::expected<void, std::string> write_all(std::string_view bytes);

  // Flushes, closes and renames the file into place.
  std::expected<void, std::string> commit();

 private:
  explicit PendingFile(fw::posix::replacement file) : replacement_(std::move(file)) {}
  explicit PendingFile(fw::posix::unique_fd device) : device_(std::move(device)) {}

  std::optional<fw::posix::replacement> replacement_;
  fw::posix::unique_fd device_;  // open when writing into the target itself
};

}  // namespace calvenor::epub
