#pragma once
// Replacing a file so that a crash or a failure leaves the old content or the
// new one, never a mix: a temporary file in the target's folder, written and
// flushed, renamed over the target, then the folder flushed. A symbolic link
// is followed (its target is replaced, the link kept). The temporary file is
// removed on every failure.
//
// Temporary names have a shape only this program makes,
// ".<name>.calvenor-<16 hex digits>.tmp": hidden from listings, and a later
// replace of the same target removes the ones a killed save left behind.
#include <sys/types.h>

#include <ctime>

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/posix/unique_fd.hpp"

namespace fw::posix {

// Draws the unique part of a temporary name (tests choose their own).
using token_source = std::function<std::string()>;
std::string random_token();

struct replace_options {
  // The new file's mode; unset: an existing file's bits carry over, a new
  // file gets 0666 less the umask.
  std::optional<mode_t> mode;
  // A regular file without any write bit is this platform's read-only file:
  // refused (os error 13), although root could rename over it.
  bool refuse_read_only = false;
  token_source next_token = random_token;
};

// A replacement being written. Dropped before commit(), its temporary file
// is removed and the target is as it was.
class replacement {
 public:
  // The errors are system texts ("… (os error N)") or the NUL-path and
  // special-file texts of io.hpp.
  static std::expected<replacement, std::string> begin(const std::string& path, const replace_options& options = {});

  replacement(replacement&& other) noexcept;
  replacement& operator=(replacement&&) = delete;
  ~replacement();

  // 0, or the errno that stopped the write.
  int write(std::string_view bytes);
  // Flushes and closes the temporary file: 0, or the errno.
  int finish();
  // finish() if not done, then the rename and the folder's flush: 0, or the errno.
  int commit();

  const std::string& target() const { return target_; }

 private:
  replacement(std::string target, std::string temp, unique_fd fd, unique_fd lock)
      : target_(std::move(target)), temp_(std::move(temp)), fd_(std::move(fd)), lock_(std::move(lock)) {}

  std::string target_;
  std::string temp_;  // emptied once renamed
  unique_fd fd_;
  unique_fd lock_;  // holds the temporary file's lock until the rename
  bool finished_ = false;
  std::timespec started_{};  // a temporary file older than this is a killed save's
};

// Replaces `path` with `bytes`; the error is the text the pages show.
std::expected<void, std::string> replace_file(const std::string& path, std::string_view bytes,
                                              const replace_options& options = {});

// The file a replace of `path` writes: the end of its chain of symbolic
// links (which need not exist yet), or `path` itself.
std::expected<std::string, std::string> resolve_links(std::string path);

}  // namespace fw::posix
