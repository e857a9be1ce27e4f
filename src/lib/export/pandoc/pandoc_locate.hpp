#pragma once
// Which pandoc to start: the user's setting when it names something, then the
// usual install locations, then the bare name for the search path.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace calvenor::pandoc {

const std::vector<std::filesystem::path>& default_pandoc_install_paths();

std::string find_pandoc(const std::optional<std::string>& setting,
                        const std::vector<std::filesystem::path>& install_paths);

}  // namespace calvenor::pandoc
