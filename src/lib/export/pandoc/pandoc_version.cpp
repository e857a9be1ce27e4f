/*
 * Chooses the HTML embedding option by running the program with --version, reading major and minor
 * from the first line of its output and comparing them with 2.19. A choice made from a parsed
 * version is kept in a process-wide map keyed by the program text, whose mutex is not held while
 * the program runs.
 */
#include "export/pandoc/pandoc_version.hpp"

#include <charconv>
#include <map>
#include <mutex>

#include "export/pandoc/pandoc_process.hpp"

namespace calvenor::pandoc {

namespace {

bool read_number(std::string_view& s, int& value) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc{} || end == s.data()) return false;
  s.remove_prefix(static_cast<std::size_t>(end - s.data()));
  return true;
}

}  // namespace

std::optional<PandocVersion> parse_pandoc_version(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  const auto space = text.find(' ');
  if (space == std::string_view::npos || !text.starts_with("pandoc")) return std::nullopt;
  text.remove_prefix(space + 1);
  PandocVersion v;
  if (!read_number(text, v.major) || !text.starts_with('.')) return std::nullopt;
  text.remove_prefix(1);
  if (!read_number(text, v.minor)) return std::nullopt;
  return v;
}

HtmlEmbedding html_embedding_for(const PandocVersion& v) {
  const bool before_2_19 = v.major < 2 || (v.major == 2 && v.minor < 19);
  return before_2_19 ? HtmlEmbedding::self_contained : HtmlEmbedding::embed_resources;
}

HtmlEmbedding detect_html_embedding(const std::string& program, std::chrono::milliseconds time_limit) {
  static std::mutex mutex;
  static std::map<std::string, HtmlEmbedding> known;
  {
    std::lock_guard lock(mutex);
    if (const auto it = known.find(program); it != known.end()) return it->second;
  }
  const auto run = run_process(program, {"--version"}, time_limit, true);
  // Fallback answers are not stored, so a later call runs the program again.
  if (!run || !run->exited_zero) return HtmlEmbedding::embed_resources;  // the export itself will report why
  const auto version = parse_pandoc_version(run->standard_output);
  if (!version) return HtmlEmbedding::embed_resources;
  const auto embedding = html_embedding_for(*version);
  std::lock_guard lock(mutex);
  // If two threads raced to here, emplace keeps the first entry.
  known.emplace(program, embedding);
  return embedding;
}

}  // namespace calvenor::pandoc
