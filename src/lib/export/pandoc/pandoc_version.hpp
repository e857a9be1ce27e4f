#pragma once
// pandoc 2.19 renamed --self-contained to --embed-resources and older
// releases reject the new name, so the HTML export asks the installed
// program which one it speaks.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace calvenor::pandoc {

struct PandocVersion {
  int major = 0;
  int minor = 0;
};

enum class HtmlEmbedding { embed_resources, self_contained };

// Reads "pandoc 2.17.1.1" (the first line of `pandoc --version`).
std::optional<PandocVersion> parse_pandoc_version(std::string_view version_output);

HtmlEmbedding html_embedding_for(const PandocVersion& version);

// Runs `{program} --version` once per program text and remembers the answer;
// a program that cannot tell is assumed to be current.
HtmlEmbedding detect_html_embedding(const std::string& program, std::chrono::milliseconds time_limit);

}  // namespace calvenor::pandoc
