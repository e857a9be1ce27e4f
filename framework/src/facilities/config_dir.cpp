/*
 * Builds the application's folder under the user's config directory from its identifier, creates
 * missing levels and limits the folder to its owner.
 */
#include "framework/facilities.hpp"

#include <glib.h>
#include <sys/stat.h>

namespace fw {

std::filesystem::path app_config_dir(const App& app) {
  std::filesystem::path dir = std::filesystem::path(g_get_user_config_dir()) / app.context().identity.identifier;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  ::chmod(dir.c_str(), 0700);
  return dir;
}

}  // namespace fw
