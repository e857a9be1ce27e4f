// Writes a sample novel as EPUB and prints its chapter titles, one a line:
// sample_book OUT.epub [COVER] [CHAPTERS] [BYTES_PER_CHAPTER]
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "export/epub/epub_export.hpp"
#include "sample_novel.hpp"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.epub [COVER] [CHAPTERS] [BYTES_PER_CHAPTER]\n", argv[0]);
    // Status 2 means wrong usage, 1 a failed export.
    return 2;
  }
  std::optional<std::string> cover;
  // An empty argument also means no cover, so the later ones can be given without it: sample_book
  // out.epub "" 10.
  if (argc > 2 && argv[2][0] != '\0') cover = argv[2];
  // Text that isn't a number becomes 0, which gives a book without chapters.
  const std::size_t chapters = argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 40;
  const std::size_t bytes = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 12000;
  const auto sections = calvenor::testing::to_sections(calvenor::testing::sample_novel(chapters, bytes));
  auto result = calvenor::export_epub(argv[1], "霧の港の物語", "山田 花子", cover, sections);
  if (!result) {
    std::fprintf(stderr, "%s\n", result.error().c_str());
    return 1;
  }
  // Titles go to standard output only once the book is written.
  for (const auto& section : sections) std::printf("%s\n", section.title.c_str());
  return 0;
}
