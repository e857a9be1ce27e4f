#pragma once
// export_with_pandoc for a page: the program's own resources, the page's arguments.
#include "framework/command.hpp"

namespace calvenor::pandoc {

std::expected<nlohmann::json, std::string> export_with_pandoc_command(
    const fw::Call& call, const std::string& source_content, const std::string& output_path, const std::string& format,
    bool is_vertical, const std::optional<std::string>& pandoc_path_setting, const nlohmann::json& metadata);

}  // namespace calvenor::pandoc
