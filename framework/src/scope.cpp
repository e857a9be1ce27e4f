/*
 * Keeps the paths granted at run time and answers whether a path falls under them. Grants and
 * queries go through the same normalise(), so plain comparison of paths is enough, and a mutex
 * guards each scope's sets.
 */
#include "scope.hpp"

#include "app_impl.hpp"

namespace fw {

namespace stdfs = std::filesystem;

// With base "/home", "x/../y/" becomes "/home/y".
stdfs::path normalise(const stdfs::path& p, const stdfs::path& base) {
  stdfs::path full = p.is_relative() && !base.empty() ? base / p : p;
  full = full.lexically_normal();
  // "/a/b/" and "/a/b" are the same entry.
  if (full.has_relative_path() && !full.has_filename()) full = full.parent_path();
  return full;
}

void PathScope::add_file(const stdfs::path& p) {
  std::lock_guard lock(mutex_);
  files_.insert(normalise(p));
}

void PathScope::add_dir(const stdfs::path& p, bool recursive) {
  std::lock_guard lock(mutex_);
  (recursive ? recursive_ : direct_).insert(normalise(p));
}

bool PathScope::admits(const stdfs::path& raw) const {
  if (!raw.is_absolute()) return false;
  stdfs::path p = normalise(raw);
  std::lock_guard lock(mutex_);
  if (files_.contains(p) || direct_.contains(p) || recursive_.contains(p)) return true;
  if (direct_.contains(p.parent_path())) return true;
  // Climbs towards the root: with "/a" granted recursively, "/a/b/c" tries "/a/b" and then "/a".
  // The root is its own parent, so without the break the loop would not end.
  for (stdfs::path up = p.parent_path(); !up.empty(); up = up.parent_path()) {
    if (recursive_.contains(up)) return true;
    if (up == up.root_path()) break;
  }
  return false;
}

std::shared_ptr<Scopes> make_scopes() { return std::make_shared<Scopes>(); }

Scopes& scopes(App& app) { return *app.impl().scopes; }

void grant_pick(App& app, const stdfs::path& p, Pick kind) {
  auto& s = scopes(app);
  for (PathScope* scope : {&s.fs, &s.asset}) {
    if (kind == Pick::File)
      scope->add_file(p);
    else
      scope->add_dir(p, kind == Pick::FolderRecursive);
  }
}

}  // namespace fw
