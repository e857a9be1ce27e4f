// Exports a 1 MB Japanese novel in-process and with `pandoc -o book.epub`
// from the same text, and prints the median times and their ratio.
//   bench_export_epub [RUNS] [PANDOC_RUNS]
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "export/epub/epub_export.hpp"
#include "sample_novel.hpp"

// Times two ways of turning one generated novel into an EPUB and prints both medians with their
// ratio. main makes the sections for the in-process export and the Markdown for pandoc from the
// same chapters, then passes each exporter to median_ms as a callback. A callback that returns
// false ends the program, so printed figures come from successful runs only.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Needs at least one run. With an even count it takes the upper of the two middle times: 20 runs
// give index 10, the 11th fastest, and 3 runs give index 1.
double median_ms(int runs, const std::function<bool()>& once) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    const auto start = Clock::now();
    if (!once()) std::exit(1);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

bool run_pandoc(const std::string& input, const std::string& output) {
  std::vector<std::string> args = {"pandoc", "-f", "markdown", "--metadata", "title=霧の港の物語", "-o", output, input};
  std::vector<char*> argv;
  // These pointers refer into the strings of args, which must stay alive and unchanged until the
  // spawn call; the list has to end in a null pointer.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "pandoc", nullptr, nullptr, argv.data(), environ) != 0) {
    std::perror("pandoc");
    return false;
  }
  int status = 0;
  // Waiting here puts pandoc's whole life, start-up included, inside the measured time.
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  const int pandoc_runs = argc > 2 ? std::atoi(argv[2]) : 3;

  const auto chapters = calvenor::testing::sample_novel(60, 17000);
  const auto sections = calvenor::testing::to_sections(chapters);
  const std::string markdown = calvenor::testing::to_markdown(chapters);
  std::size_t content_bytes = 0;
  for (const auto& s : sections) content_bytes += s.content.size();

  // mkdtemp replaces the X characters in place, so this must be a writable array.
  char folder_pattern[] = "/tmp/bench_export_epub.XXXXXX";
  if (!mkdtemp(folder_pattern)) return 1;
  const std::filesystem::path folder = folder_pattern;
  const std::string md_path = (folder / "novel.md").string();
  // The temporary stream closes at the end of this statement, so the text is flushed before pandoc
  // opens the file.
  std::ofstream(md_path, std::ios::binary) << markdown;

  const std::string ours = (folder / "ours.epub").string();
  const double in_process = median_ms(runs, [&] {
    auto r = calvenor::export_epub(ours, "霧の港の物語", "山田 花子", std::nullopt, sections);
    if (!r) std::fprintf(stderr, "export_epub: %s\n", r.error().c_str());
    return r.has_value();
  });
  const double pandoc = median_ms(pandoc_runs, [&] { return run_pandoc(md_path, (folder / "pandoc.epub").string()); });

  std::printf("novel: %zu chapters, %zu bytes of chapter markup, %zu bytes of Markdown\n", sections.size(),
              content_bytes, markdown.size());
  std::printf("export_epub (in-process): %8.2f ms median of %d, %ju bytes\n", in_process, runs,
              static_cast<std::uintmax_t>(std::filesystem::file_size(ours)));
  std::printf("pandoc -o book.epub:      %8.2f ms median of %d, %ju bytes\n", pandoc, pandoc_runs,
              static_cast<std::uintmax_t>(std::filesystem::file_size(folder / "pandoc.epub")));
  // Above 1 means the in-process export is faster: 500 ms against 10 ms prints 50.0x.
  std::printf("speed-up: %.1fx (target 50x)\n", pandoc / in_process);
  std::filesystem::remove_all(folder);
  return 0;
}
