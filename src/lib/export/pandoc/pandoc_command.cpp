/*
 * Fills a PandocContext with the application's own resource folder and hands the page's arguments
 * to export_with_pandoc unchanged; the time limit, install paths and temporary folder keep the
 * defaults of PandocContext.
 */
#include "export/pandoc/pandoc_command.hpp"

#include "export/pandoc/pandoc_export.hpp"

namespace calvenor::pandoc {

std::expected<nlohmann::json, std::string> export_with_pandoc_command(
    const fw::Call& call, const std::string& source_content, const std::string& output_path, const std::string& format,
    bool is_vertical, const std::optional<std::string>& pandoc_path_setting, const nlohmann::json& metadata) {
  PandocContext ctx;
  ctx.resource_dir = call.app.context().resource_dir / "resources";
  return export_with_pandoc(ctx, source_content, output_path, format, is_vertical, pandoc_path_setting, metadata);
}

}  // namespace calvenor::pandoc
