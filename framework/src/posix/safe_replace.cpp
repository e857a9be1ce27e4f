/*
 * Replaces a file by writing a temporary one in the same folder and renaming it over the target,
 * so a reader opening the name finds the old content or the new, not a mixture. The order is
 * `begin`, `write`, `commit`; `finish` may be called before `commit`, which otherwise does it
 * itself. Until the rename succeeds the `replacement` value owns the temporary file and deletes it
 * when destroyed. A lock held on that file tells the cleanup in other replaces to leave it alone.
 */
#include "framework/posix/safe_replace.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <utility>

#include "framework/posix/io.hpp"
#include "framework/posix/os_error.hpp"

namespace fw::posix {
namespace {

constexpr int max_name_attempts = 100;
constexpr int max_link_hops = 40;  // the kernel's own limit
// Keeps the temporary name within the file-name limit for long names.
constexpr std::size_t max_base_length = 120;
constexpr std::string_view temp_marker = ".calvenor-";
constexpr std::string_view temp_suffix = ".tmp";
// Must match what `random_token` prints, since `is_token` refuses any other length and such files
// would not be cleaned up.
constexpr std::size_t token_length = 16;

// "a" gives ".", "/a" gives "/" and "/x/a" gives "/x".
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

// ".<name>.calvenor-": what every temporary name for this target starts with.
std::string temp_prefix(const std::string& target) {
  // At most 1 + 120 + 10 bytes; a 16-digit token and the suffix add 20, making 151, below the
  // usual limit of 255.
  return "." + file_name_of(target).substr(0, max_base_length) + std::string(temp_marker);
}

bool is_token(std::string_view text) {
  if (text.size() != token_length) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// The realtime clock is used because the result is compared with file modification times.
std::timespec now() {
  std::timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return t;
}

// Removes the temporary files of earlier replaces of this target that were
// killed before their rename: names of exactly the program's shape, older
// than this replace, and not locked by a replace still running.
void remove_stale_temps(const std::string& target, const std::string& own_temp, std::timespec started) {
  const std::string folder = directory_of(target);
  const std::string prefix = temp_prefix(target);
  const std::string own = file_name_of(own_temp);
  const unique_dir dir(::opendir(folder.c_str()));
  if (!dir) return;
  const int dir_fd = ::dirfd(dir.get());
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (!name.starts_with(prefix) || !name.ends_with(temp_suffix) || name == own) continue;
    // The prefix ends in "-", which the suffix does not contain, so the two cannot overlap in a
    // name and the subtraction cannot wrap.
    if (!is_token(name.substr(prefix.size(), name.size() - prefix.size() - temp_suffix.size()))) continue;
    // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a pipe of that name from blocking
    // the open.
    const unique_fd fd(::openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // A file touched since this replace began is spared: its owner may have created it and not yet
    // taken the lock.
    const bool older = st.st_mtim.tv_sec < started.tv_sec ||
                       (st.st_mtim.tv_sec == started.tv_sec && st.st_mtim.tv_nsec < started.tv_nsec);
    if (older && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlinkat(dir_fd, entry->d_name, 0);
  }
}


}  // namespace

std::string random_token() {
  thread_local std::mt19937_64 generator{std::random_device{}()};
  char text[token_length + 1];
  // Zero padding keeps the token at 16 digits even for a small number; the buffer has one more
  // byte for the NUL.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(generator()));
  return text;
}

// Follows links one hop at a time and returns the first path that is not a link. A path that does
// not exist also ends the walk, so a dangling link leads to its target being created.
std::expected<std::string, std::string> resolve_links(std::string path) {
  if (auto ok = check_path(path); !ok) return std::unexpected(std::move(ok.error()));
  for (int hop = 0; hop < max_link_hops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    // Some file systems report a link size of 0, so 4096 is used there.
    std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t len = ::readlink(path.c_str(), target.data(), target.size());
    if (len < 0) return std::unexpected(os_error_text(errno));
    target.resize(static_cast<std::size_t>(len));
    // A relative target counts from the link's own folder: "/a/b" pointing to "c/d" becomes
    // "/a/c/d".
    path = target.starts_with('/') ? target : directory_of(path) + "/" + target;
  }
  return std::unexpected(os_error_text(ELOOP));
}

std::expected<replacement, std::string> replacement::begin(const std::string& path, const replace_options& options) {
  auto target = resolve_links(path);
  if (!target) return std::unexpected(std::move(target.error()));

  struct stat existing {};
  const bool exists = ::stat(target->c_str(), &existing) == 0;
  if (exists) {
    // A device or pipe is never swapped for a regular file.
    if (auto special = special_file_text(existing.st_mode); !special.empty()) return std::unexpected(special);
    // A rename needs write access to the folder only, so without this test a read-only file would
    // be replaced all the same.
    if (options.refuse_read_only && S_ISREG(existing.st_mode) && (existing.st_mode & 0222) == 0)
      return std::unexpected(os_error_text(EACCES));
  }

  // Taken before the temporary file exists, so that the cleanup spares files made by replaces that
  // started alongside this one.
  const std::timespec started = now();
  const std::string prefix = directory_of(*target) + "/" + temp_prefix(*target);
  // The umask still cuts this down, as for any newly created file.
  const mode_t create_mode = options.mode.value_or(0666);
  int last_error = EEXIST;
  for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
    std::string temp = prefix + options.next_token() + std::string(temp_suffix);
    unique_fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, create_mode));
    if (!fd) {
      last_error = errno;
      // Only a taken name is worth another token; other errors, such as a missing folder, would
      // come back each time.
      if (last_error != EEXIST) break;
      continue;
    }
    // From here on the value owns the file and removes it on failure.
    replacement pending(std::move(*target), std::move(temp), std::move(fd), unique_fd());
    pending.started_ = started;
    // The lock tells a later replace that this file is in use; a second
    // descriptor keeps it from the close until the rename.
    ::flock(pending.fd_.get(), LOCK_EX);
    // The duplicate shares the open file description, and a flock belongs to that, so closing
    // `fd_` in `finish` does not release it.
    pending.lock_.reset(::fcntl(pending.fd_.get(), F_DUPFD_CLOEXEC, 0));
    // A requested mode comes first, then that of the file being replaced, so 0640 stays 0640. For
    // a new file without a requested mode the zero is unused, as the chmod below is skipped.
    const mode_t mode = options.mode ? *options.mode
                        : exists && S_ISREG(existing.st_mode) ? existing.st_mode & 07777
                                                                : mode_t(0);
    if ((options.mode || (exists && S_ISREG(existing.st_mode))) && ::fchmod(pending.fd_.get(), mode) != 0)
      return std::unexpected(os_error_text(errno));
    return pending;
  }
  return std::unexpected(os_error_text(last_error));
}

// `temp_` is emptied by exchange because a moved-from string need not be empty, and the old
// value's destructor would then delete the file.
replacement::replacement(replacement&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::exchange(other.temp_, {})),
      fd_(std::move(other.fd_)),
      lock_(std::move(other.lock_)),
      finished_(other.finished_),
      started_(other.started_) {}

replacement::~replacement() {
  fd_.reset();
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

int replacement::write(std::string_view bytes) { return write_all(fd_.get(), bytes); }

// Syncs before the rename, so that after a crash the target's name does not lead to content that
// never reached the disk. A repeated call after success returns 0.
int replacement::finish() {
  if (finished_) return 0;
  if (::fsync(fd_.get()) != 0) return errno;
  if (int error = fd_.close()) return error;
  finished_ = true;
  return 0;
}

int replacement::commit() {
  if (int error = finish()) return error;
  // On failure `temp_` is still set, so the destructor removes the temporary file and the target
  // stays as it was.
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return errno;
  // The temporary name is given up now, so the destructor has nothing to unlink; the copy is kept
  // for the cleanup below.
  const std::string renamed = std::exchange(temp_, {});
  lock_.reset();
  // Makes the rename itself durable; a failure here loses nothing already
  // written, so it is not reported.
  if (const unique_fd dir(::open(directory_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir)
    ::fsync(dir.get());
  remove_stale_temps(target_, renamed, started_);
  return 0;
}

std::expected<void, std::string> replace_file(const std::string& path, std::string_view bytes,
                                              const replace_options& options) {
  auto pending = replacement::begin(path, options);
  if (!pending) return std::unexpected(std::move(pending.error()));
  // Each early return destroys `pending`, which deletes the temporary file.
  if (int error = pending->write(bytes)) return std::unexpected(os_error_text(error));
  if (int error = pending->commit()) return std::unexpected(os_error_text(error));
  return {};
}

}  // namespace fw::posix
