#include "export/pandoc/pandoc_locate.hpp"

#include <system_error>

namespace calvenor::pandoc {

namespace {

// Anything at the path counts, a folder included; a path that cannot be
// queried counts as absent.
bool entry_exists(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::exists(p, ec);
}

}  // namespace

const std::vector<std::filesystem::path>& default_pandoc_install_paths() {
  static const std::vector<std::filesystem::path> paths{"/usr/bin/pandoc", "/usr/local/bin/pandoc"};
  return paths;
}

std::string find_pandoc(const std::optional<std::string>& setting,
                        const std::vector<std::filesystem::path>& install_paths) {
  if (setting && !setting->empty() && entry_exists(*setting)) return *setting;
  for (const auto& p : install_paths)
    if (entry_exists(p)) return p.string();
  return "pandoc";
}

}  // namespace calvenor::pandoc
