/*
 * Reads and writes whole files through raw descriptors and reports failures as text or errno
 * values. Paths are checked for NUL bytes before the system sees them, and reads accept regular
 * files only. The two public readers share one template that differs in how the buffer is grown.
 */
#include "framework/posix/io.hpp"

#include <type_traits>

#include <fcntl.h>
#include <sys/stat.h>

#include "framework/posix/os_error.hpp"

namespace fw::posix {

// `c_str()` would end at an embedded NUL, so a path of "a", NUL, "b" would open "a" instead.
std::expected<void, std::string> check_path(std::string_view path) {
  if (path.find('\0') != std::string_view::npos) return std::unexpected(std::string(nul_in_path_text));
  return {};
}

// Empty for regular files and directories, which callers take as nothing to refuse.
std::string special_file_text(unsigned mode) {
  const char* kind = S_ISFIFO(mode)  ? "named pipe"
                     : S_ISCHR(mode) ? "character device"
                     : S_ISBLK(mode) ? "block device"
                     : S_ISSOCK(mode) ? "socket"
                                      : nullptr;
  return kind ? std::string("Not a regular file: ") + kind : std::string();
}

// One write may take only part of the bytes: if 4 of 10 go out, the loop continues with the other
// 6. On an error some bytes may already be written.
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

namespace {

// Every byte of the regular file, into a string or a byte vector.
template <class Buffer>
std::expected<Buffer, std::string> read_regular(const std::string& path) {
  if (auto ok = check_path(path); !ok) return std::unexpected(std::move(ok.error()));
  // O_NONBLOCK keeps the open of a named pipe from waiting for a writer; the type check below then
  // turns it away.
  const unique_fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return std::unexpected(os_error_text(errno));
  struct stat st {};
  // Asking the descriptor and not the path means the file checked is the file read, even if the
  // name is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(os_error_text(errno));
  if (S_ISDIR(st.st_mode)) return std::unexpected(os_error_text(EISDIR));
  if (!S_ISREG(st.st_mode)) return std::unexpected(special_file_text(st.st_mode));
  // One byte beyond the known size, so a file that grew is still read whole.
  Buffer bytes;
  std::size_t capacity = static_cast<std::size_t>(st.st_size) + 1;
  int read_error = 0;
  const auto fill = [&](char* data, std::size_t filled) {
    std::size_t end = filled;
    while (end < capacity) {
      const ssize_t got = ::read(fd.get(), data + end, capacity - end);
      if (got < 0 && errno == EINTR) continue;
      // The error is set aside because the lambda must return a length, which
      // `resize_and_overwrite` takes as the string's new size.
      if (got < 0) read_error = errno;
      if (got <= 0) break;
      end += static_cast<std::size_t>(got);
    }
    return end;
  };
  for (;;) {
    const std::size_t filled = bytes.size();
    if constexpr (std::is_same_v<Buffer, std::string>) {
      // Not zeroed first: the read fills it.
      bytes.resize_and_overwrite(capacity, [&](char* data, std::size_t) { return fill(data, filled); });
    } else {
      bytes.resize(capacity);
      bytes.resize(fill(reinterpret_cast<char*>(bytes.data()), filled));
    }
    if (read_error != 0) return std::unexpected(os_error_text(read_error));
    // Room left over means the end was reached: a 100-byte file gets a capacity of 101 and stops
    // at 100. A full buffer proves nothing, so a file that reports size 0 but has content goes
    // from 1 to 4098 bytes and reads on.
    if (bytes.size() < capacity) return bytes;
    capacity = capacity * 2 + 4096;
  }
}

}  // namespace

std::expected<std::string, std::string> read_regular_file(const std::string& path) {
  return read_regular<std::string>(path);
}

std::expected<std::vector<std::uint8_t>, std::string> read_regular_file_bytes(const std::string& path) {
  return read_regular<std::vector<std::uint8_t>>(path);
}

}  // namespace fw::posix
