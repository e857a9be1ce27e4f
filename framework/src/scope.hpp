#pragma once
// The paths pages may reach: picked in a dialog or dropped onto a window
// during this run. Shared by every window; nothing of it is stored.
#include <filesystem>
#include <mutex>
#include <set>

namespace fw {

class App;

class PathScope {
 public:
  void add_file(const std::filesystem::path& p);
  // A folder and its direct entries, or everything below it.
  void add_dir(const std::filesystem::path& p, bool recursive);
  // `p` must be absolute; it is normalised before the check.
  bool admits(const std::filesystem::path& p) const;

 private:
  mutable std::mutex mutex_;
  std::set<std::filesystem::path> files_, direct_, recursive_;
};

struct Scopes {
  PathScope fs;     // the file-system facility's run-time scope
  PathScope asset;  // additions to the local-file protocol's patterns
};

Scopes& scopes(App& app);

// A path the user chose or dropped: into both scopes.
enum class Pick { File, Folder, FolderRecursive };
void grant_pick(App& app, const std::filesystem::path& p, Pick kind);

// Makes `p` absolute against `base` (if relative) and removes "." and "..".
// A relative path without a base stays relative (and is in no scope).
std::filesystem::path normalise(const std::filesystem::path& p, const std::filesystem::path& base = {});

}  // namespace fw
