#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace calvenor::epub {

// The book's file while it is written: a temporary file beside the target,
// renamed over it only once every byte is on disk, so a failed export leaves
// an existing file as it was. Dropped without commit, the temporary file is
// removed. An existing device or pipe at the path is written into directly.
class PendingFile {
 public:
  // Fails with the system's message when the folder takes no new file.
  static std::expected<PendingFile, std::string> create(const std::string& path);

  PendingFile(PendingFile&& other) noexcept;
  PendingFile& operator=(PendingFile&&) = delete;
  ~PendingFile();

  // Fails with "error writing to file: " and the system's message.
  std::expected<void, std::string> write_all(std::string_view bytes);

  // Flushes, closes and renames the file into place.
  std::expected<void, std::string> commit();

 private:
  PendingFile(int fd, std::string temp_path, std::string target_path)
      : fd_(fd), temp_path_(std::move(temp_path)), target_path_(std::move(target_path)) {}

  int fd_;
  std::string temp_path_;  // empty when writing into the target itself
  std::string target_path_;
};

}  // namespace calvenor::epub
