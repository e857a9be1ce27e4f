/*
 * Carries one export from source text to output file: it picks the pandoc program, writes the
 * source into a scratch folder, builds the arguments, runs the program and hands DOCX output on
 * for ruby. A step that fails returns its error text at once, so later steps can rely on the
 * earlier ones. Exceptions are turned into error text as well.
 */
#include "export/pandoc/pandoc_export.hpp"

#include <cstdio>

#include "export/docx/docx_ruby.hpp"
#include "export/pandoc/pandoc_args.hpp"
#include "export/pandoc/pandoc_lossy_utf8.hpp"
#include "export/pandoc/pandoc_process.hpp"
#include "export/pandoc/pandoc_scratch_dir.hpp"
#include "export/pandoc/pandoc_version.hpp"

namespace calvenor::pandoc {

namespace {

// Seconds are cut, not rounded: 999 ms gives "999 ms", 2700 ms gives "2 seconds", and the default
// ten minutes "600 seconds".
std::string describe(std::chrono::milliseconds limit) {
  if (limit < std::chrono::seconds(1)) return std::to_string(limit.count()) + " ms";
  return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " seconds";
}

}  // namespace

std::expected<nlohmann::json, std::string> export_with_pandoc(const PandocContext& ctx,
                                                              const std::string& source_content,
                                                              const std::string& output_path,
                                                              const std::string& format, bool is_vertical,
                                                              const std::optional<std::string>& pandoc_path_setting,
                                                              const nlohmann::json& metadata) {
  try {
    const std::string program = find_pandoc(pandoc_path_setting, ctx.install_paths);

    // Each run has its own folder, so overlapping exports never share an input.
    auto scratch = ScratchDir::create(ctx.temp_root);
    // scratch has to stay in scope until pandoc has finished, because its destructor deletes the
    // folder with the input file in it.
    if (!scratch) return std::unexpected(scratch.error());
    const auto input_path = scratch->path() / "calvenor_input.md";
    if (auto written = write_new_file(input_path, source_content); !written) return std::unexpected(written.error());

    PandocArgsRequest request{
        .input_path = input_path.string(),
        .output_path = output_path,
        .format = format,
        .is_vertical = is_vertical,
        .metadata = metadata,
        .resource_dir = ctx.resource_dir,
    };
    // Only the HTML arguments depend on this choice, so other formats skip the detection and keep
    // the request's default.
    if (format == "html") request.html_embedding = detect_html_embedding(program, ctx.time_limit);
    auto args = build_pandoc_args(request);
    if (!args) return std::unexpected(args.error());

    auto run = run_process(program, *args, ctx.time_limit);
    if (!run) return std::unexpected("Failed to execute pandoc: " + run.error());
    // Tested before the exit status, since a stopped run also has exited_zero false and would be
    // reported as an ordinary pandoc failure.
    if (run->timed_out) {
      return std::unexpected("Pandoc Error: pandoc did not finish within " + describe(ctx.time_limit) +
                             " and was stopped");
    }
    // Standard error matters only here; warnings from a run that exits with zero are dropped.
    if (!run->exited_zero) return std::unexpected("Pandoc Error: " + utf8_lossy(run->standard_error));

    if (format == "docx") {
      std::fputs("Applying ruby surgical transformation to DOCX...\n", stdout);
      std::fflush(stdout);
      if (auto rewritten = apply_docx_ruby(output_path); !rewritten) return std::unexpected(rewritten.error());
    }
    // Becomes a JSON null, the reply for success.
    return nullptr;
  } catch (const std::exception& e) {  // allocation failure and the like
    return std::unexpected(std::string(e.what()));
  }
}

}  // namespace calvenor::pandoc
