/*
 * Lists a folder by reading entries one at a time from an open directory, skipping names that
 * start with a dot and noting which entries are folders. The first remaining name that is not
 * valid UTF-8 ends the listing with an error, and the entries gathered so far are dropped.
 */
#include "documents/list_files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>

#include "framework/posix/io.hpp"
#include "documents/utf8.hpp"

namespace calvenor::documents {
namespace {

std::string join_path(const std::string& dir, std::string_view name) {
  // Avoids a doubled slash: "/" and "a" give "/a". An empty folder path leaves the bare name.
  if (dir.empty() || dir.ends_with('/')) return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// Follows links: a link to a folder is a folder, a dangling one is not.
bool is_directory(int dir_fd, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  // Only links and entries of unknown type need the extra stat call below.
  if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) return false;
  struct stat st {};
  return ::fstatat(dir_fd, entry.d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::expected<std::vector<FileEntry>, std::string> list_files(const std::string& dir_path) {
  auto opened = fw::posix::open_directory(dir_path);
  if (!opened) return std::unexpected(std::move(opened.error()));
  const fw::posix::unique_dir dir = std::move(*opened);
  std::vector<FileEntry> entries;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name.starts_with('.')) continue;  // hidden, and "." and ".."
    if (find_utf8_error(name)) return std::unexpected("path contains invalid UTF-8 characters");
    entries.push_back({std::string(name), join_path(dir_path, name), is_directory(::dirfd(dir.get()), *entry)});
  }
  return entries;
}

}  // namespace calvenor::documents
