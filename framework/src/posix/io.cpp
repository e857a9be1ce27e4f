#include "framework/posix/io.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include "framework/posix/os_error.hpp"

namespace fw::posix {

std::expected<void, std::string> check_path(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return std::unexpected(std::string(nul_in_path_text));
  return {};
}

std::string special_file_text(unsigned mode) {
  const char* kind = S_ISFIFO(mode)  ? "named pipe"
                     : S_ISCHR(mode) ? "character device"
                     : S_ISBLK(mode) ? "block device"
                     : S_ISSOCK(mode) ? "socket"
                                      : nullptr;
  return kind ? std::string("Not a regular file: ") + kind : std::string();
}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

std::expected<unique_dir, std::string> open_directory(const std::string& path) {
  if (auto ok = check_path(path); !ok) return std::unexpected(std::move(ok.error()));
  unique_dir dir(::opendir(path.c_str()));
  if (!dir) return std::unexpected(os_error_text(errno));
  return dir;
}

std::expected<std::string, std::string> read_regular_file(const std::string& path) {
  if (auto ok = check_path(path); !ok) return std::unexpected(std::move(ok.error()));
  const unique_fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return std::unexpected(os_error_text(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(os_error_text(errno));
  if (S_ISDIR(st.st_mode)) return std::unexpected(os_error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return std::unexpected(special_file_text(st.st_mode));
  // One byte beyond the known size, so a file that grew is still read
  // whole; the buffer is not zeroed first, the read fills it.
  std::string bytes;
  std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
  int read_error = 0;
  for (;;) {
    const std::size_t filled = bytes.size();
    bytes.resize_and_overwrite(capacity, [&](char* data, std::size_t) {
      std::size_t end = filled;
      while (end < capacity) {
        const ssize_t got = ::read(fd.get(), data + end, capacity - end);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) read_error = errno;
        if (got <= 0) break;
        end += static_cast<std::size_t>(got);
      }
      return end;
    });
    if (read_error != 0) return std::unexpected(os_error_text(read_error));
    if (bytes.size() < capacity) return bytes;
    capacity = capacity * 2 + 4096;
  }
}

}  // namespace fw::posix
