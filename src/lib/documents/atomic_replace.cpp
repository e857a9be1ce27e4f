#include "documents/atomic_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "documents/os_error.hpp"
#include "documents/unique_fd.hpp"

namespace calvenor::documents {
namespace {

constexpr int max_name_attempts = 100;
constexpr int max_link_hops = 40;  // the kernel's own limit

std::string directory_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string file_name_of(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path whose file a save replaces: the end of the chain of symbolic
// links at `path`, or `path` itself.
std::expected<std::string, std::string> resolve_links(std::string path) {
  for (int hop = 0; hop < max_link_hops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t len = ::readlink(path.c_str(), target.data(), target.size());
    if (len < 0) return std::unexpected(os_error_text(errno));
    target.resize(static_cast<std::size_t>(len));
    path = target.starts_with('/') ? target : directory_of(path) + "/" + target;
  }
  return std::unexpected(os_error_text(ELOOP));
}

std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error_text(errno));
    }
    done += static_cast<std::size_t>(wrote);
  }
  return {};
}

struct TempFile {
  std::string path;
  UniqueFd fd;
};

std::expected<TempFile, std::string> create_temp_file(const std::string& target,
                                                      const TokenSource& next_token) {
  const std::string prefix = directory_of(target) + "/" + file_name_of(target) + ".";
  int last_error = EEXIST;
  for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
    std::string candidate = prefix + next_token() + ".tmp";
    UniqueFd fd(::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (fd) return TempFile{std::move(candidate), std::move(fd)};
    last_error = errno;
    if (last_error != EEXIST) break;
  }
  return std::unexpected(os_error_text(last_error));
}

std::expected<void, std::string> fill_and_close(TempFile& temp, std::span<const std::uint8_t> bytes,
                                                const struct stat* replaced) {
  if (replaced && ::fchmod(temp.fd.get(), replaced->st_mode & 07777) != 0) {
    return std::unexpected(os_error_text(errno));
  }
  if (auto written = write_all(temp.fd.get(), bytes); !written) return written;
  if (::fsync(temp.fd.get()) != 0) return std::unexpected(os_error_text(errno));
  if (::close(temp.fd.release()) != 0) return std::unexpected(os_error_text(errno));
  return {};
}

// Makes the rename itself durable; a failure here loses nothing already
// written, so it is not reported.
void sync_directory(const std::string& dir) {
  const UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd) ::fsync(fd.get());
}

}  // namespace

std::string random_token() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
  return text;
}

std::expected<void, std::string> replace_file_atomically(const std::string& path,
                                                         std::span<const std::uint8_t> bytes,
                                                         const TokenSource& next_token) {
  auto target = resolve_links(path);
  if (!target) return std::unexpected(std::move(target.error()));

  struct stat existing {};
  const bool exists = ::stat(target->c_str(), &existing) == 0;
  // No write bit for anyone is this platform's read-only file; root could
  // rename over it, but the user marked it as not to be changed.
  if (exists && S_ISREG(existing.st_mode) && (existing.st_mode & 0222) == 0) {
    return std::unexpected(os_error_text(EACCES));
  }

  auto temp = create_temp_file(*target, next_token);
  if (!temp) return std::unexpected(std::move(temp.error()));

  auto filled = fill_and_close(*temp, bytes, exists && S_ISREG(existing.st_mode) ? &existing : nullptr);
  if (filled && ::rename(temp->path.c_str(), target->c_str()) != 0) {
    filled = std::unexpected(os_error_text(errno));
  }
  if (!filled) {
    temp->fd.reset();
    ::unlink(temp->path.c_str());
    return filled;
  }
  sync_directory(directory_of(*target));
  return {};
}

}  // namespace calvenor::documents
