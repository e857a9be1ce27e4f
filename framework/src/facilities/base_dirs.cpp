/*
 * Maps base directory names to paths: the application's own from its context, the user's from
 * GLib. Names match exactly, case included, and an unknown one gives nullopt.
 */
#include "facilities/op.hpp"

#include "framework/facilities.hpp"

#include <glib.h>

namespace fw::ops {

std::optional<std::filesystem::path> base_directory(App& app, std::string_view name) {
  // GLib returns null for a user directory that is not configured, and a path must not be built
  // from null. The string belongs to GLib, so it is copied and not freed.
  auto special = [](GUserDirectory d) -> std::optional<std::filesystem::path> {
    const char* p = g_get_user_special_dir(d);
    if (!p) return std::nullopt;
    return std::filesystem::path(p);
  };
  if (name == "Resource") return app.context().resource_dir;
  // Three names share the application's one directory.
  if (name == "AppConfig" || name == "AppData" || name == "AppLocalData") return app_config_dir(app);
  if (name == "Home") return std::filesystem::path(g_get_home_dir());
  if (name == "Config") return std::filesystem::path(g_get_user_config_dir());
  if (name == "Data" || name == "LocalData") return std::filesystem::path(g_get_user_data_dir());
  if (name == "Cache") return std::filesystem::path(g_get_user_cache_dir());
  if (name == "Temp") return std::filesystem::path(g_get_tmp_dir());
  if (name == "Desktop") return special(G_USER_DIRECTORY_DESKTOP);
  if (name == "Document") return special(G_USER_DIRECTORY_DOCUMENTS);
  if (name == "Download") return special(G_USER_DIRECTORY_DOWNLOAD);
  if (name == "Picture") return special(G_USER_DIRECTORY_PICTURES);
  if (name == "Audio") return special(G_USER_DIRECTORY_MUSIC);
  if (name == "Video") return special(G_USER_DIRECTORY_VIDEOS);
  return std::nullopt;
}

}  // namespace fw::ops
