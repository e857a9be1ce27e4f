/*
 * Turns a URL path into a file path: drops one leading slash, percent-decodes the rest, then walks
 * its components.
 */
#include "asset_path.hpp"

#include "framework/handle.hpp"

#include <glib.h>

namespace fw {

std::expected<std::string, int> asset_file_path(std::string_view url_path) {
  if (url_path.starts_with('/')) url_path.remove_prefix(1);
  // NUL bytes and bad escapes do not decode.
  gchar_ptr decoded(g_uri_unescape_string(std::string(url_path).c_str(), nullptr));
  if (!decoded) return std::unexpected(400);
  std::string path(decoded.get());
  // The walk runs on the decoded text, so "%2E%2E" is caught as well, while a name like "..a"
  // passes.
  std::string_view rest = path;
  while (!rest.empty()) {
    auto slash = rest.find('/');
    if (rest.substr(0, slash) == "..") return std::unexpected(403);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return path;
}

}  // namespace fw
