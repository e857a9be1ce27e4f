#include "documents/file_bytes.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "documents/os_error.hpp"
#include "documents/unique_fd.hpp"

namespace calvenor::documents {

std::expected<std::string, std::string> read_file_bytes(const std::string& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::unexpected(os_error_text(errno));
  struct stat st {};
  std::size_t expected_size = 0;
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode)) {
    expected_size = static_cast<std::size_t>(st.st_size);
  }
  // One byte beyond the known size, so a file that grew is still read
  // whole; the buffer is not zeroed first, the read fills it.
  std::string bytes;
  std::size_t capacity = expected_size + 1;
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

}  // namespace calvenor::documents
