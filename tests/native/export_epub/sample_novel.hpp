#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "export/epub/epub_section.hpp"

// A made-up Japanese novel of a chosen size, with ruby in its paragraphs, for
// the end-to-end checks and the benchmark.
namespace calvenor::testing {

struct SampleChapter {
  std::string title;
  std::vector<std::string> paragraphs;  // inline XHTML
};

std::vector<SampleChapter> sample_novel(std::size_t chapter_count, std::size_t bytes_per_chapter);

// Sections as the export window cuts them: a heading, then the paragraphs.
std::vector<EpubSection> to_sections(const std::vector<SampleChapter>& chapters);

// The same text as Markdown with the ruby kept as inline HTML.
std::string to_markdown(const std::vector<SampleChapter>& chapters);

}  // namespace calvenor::testing
