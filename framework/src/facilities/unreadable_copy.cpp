/*
 * Gives a damaged file a second name in its own folder. The bytes are read first, then the folder
 * is searched for a copy that already holds them, and only when none is found is a new name tried,
 * by hard link first and by writing the bytes out second. A failed read is carried along as an
 * error value instead of ending the call, because a link can still succeed without it.
 */
#include "facilities/unreadable_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fmt/format.h>
#include <fstream>
#include <iterator>
#include <optional>

namespace fw {
namespace {

namespace stdfs = std::filesystem;

std::string os_error(int err) { return fmt::format("{} (os error {})", std::strerror(err), err); }

std::expected<std::string, int> slurp(const stdfs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // The stream may leave errno at zero, so EIO stands in for an unknown cause.
  if (!in) return std::unexpected(errno ? errno : EIO);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  if (in.bad()) return std::unexpected(EIO);
  return bytes;
}

std::string stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// An earlier copy of the same file: a hard link to it, or the same bytes.
std::optional<stdfs::path> earlier_copy(const stdfs::path& file, const std::string& prefix,
                                        const std::expected<std::string, int>& bytes) {
  struct stat self{};
  if (::stat(file.c_str(), &self) != 0) return std::nullopt;
  std::error_code ec;
  for (stdfs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    struct stat other{};
    // lstat does not follow links, so a symbolic link with a matching name is skipped.
    if (::lstat(it->path().c_str(), &other) != 0 || !S_ISREG(other.st_mode)) continue;
    // The same inode on the same device is a hard link, found without reading, so this works even
    // when `bytes` holds an error.
    if (other.st_ino == self.st_ino && other.st_dev == self.st_dev) return it->path();
    if (!bytes || other.st_size != self.st_size) continue;
    if (auto theirs = slurp(it->path()); theirs && *theirs == *bytes) return it->path();
  }
  return std::nullopt;
}

// Writes `bytes` to a new file at `to`; EEXIST when the name is taken.
int copy_new(const std::string& bytes, const stdfs::path& to) {
  int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  std::string_view rest = bytes;
  int err = 0;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      err = errno;
      break;
    }
    rest.remove_prefix(std::size_t(n));
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  // A half-written copy must not stay behind under a name that promises the whole file.
  if (err) ::unlink(to.c_str());
  return err;
}

}  // namespace

// A linked copy shares its inode with `file`, so the caller must put new content there by rename;
// writing in place would change the copy too.
std::expected<stdfs::path, std::string> keep_unreadable_copy(const stdfs::path& file) {
  std::string prefix = file.filename().string() + ".unreadable-";
  auto bytes = slurp(file);
  if (auto found = earlier_copy(file, prefix, bytes)) return *found;
  std::string base = (file.parent_path() / (prefix + stamp())).string();
  for (int n = 1; n < 1000; ++n) {
    stdfs::path to = n == 1 ? stdfs::path(base) : stdfs::path(fmt::format("{}-{}", base, n));
    // A hard link keeps the very bytes, even of a file we may not read.
    if (::link(file.c_str(), to.c_str()) == 0) return to;
    int err = errno;
    // A taken name moves on to the next number, "-2" up to "-999"; any other link error falls
    // through to writing the bytes.
    if (err == EEXIST) continue;
    if (!bytes) return std::unexpected(os_error(err));
    err = copy_new(*bytes, to);
    if (err == 0) return to;
    if (err != EEXIST) return std::unexpected(os_error(err));
  }
  return std::unexpected(os_error(EEXIST));
}

}  // namespace fw
