#pragma once
// From a local-file URL's path to the file path it names.
#include <expected>
#include <string>
#include <string_view>

namespace fw {

// "/%2Fhome%2Fa.png" -> "/home/a.png". Fails with an HTTP status: 400 for
// an escape that does not decode, 403 for a ".." component.
std::expected<std::string, int> asset_file_path(std::string_view url_path);

}  // namespace fw
