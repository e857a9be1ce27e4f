// read_file and write_file on 20 MB documents of Japanese prose, in UTF-8
// and in Shift_JIS. Throughput is counted in bytes of the file on disk.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "documents/read_file.hpp"
#include "documents/shift_jis.hpp"
#include "documents/utf8.hpp"
#include "documents/write_file.hpp"
#include "documents/file_bytes.hpp"

namespace docs = calvenor::documents;

namespace {

// Times three jobs on generated prose: reading a file back, decoding its bytes from memory, and
// writing it out. Each benchmark function builds its text with make_prose, works on a temporary
// file of its own and removes that file at the end. The registrations at the bottom run each
// function once per encoding, and the rate comes from the encoded size on disk, not from the UTF-8
// text in memory.
constexpr std::size_t document_bytes = 20 * 1024 * 1024;

// Kana-heavy prose with kanji, punctuation, some ASCII and LF lines; sized
// so that its file in `encoding` is about 20 MB.
std::string make_prose(const std::string& encoding) {
  std::vector<char32_t> kanji;
  for (char32_t c = 0x4E00; c <= 0x9FA0; ++c) {
    std::string one;
    docs::append_utf8(one, c);
    // Keeps only code points that take two bytes in Shift_JIS, so the fixed bytes_per_char below
    // holds for every kanji drawn.
    if (docs::encode_shift_jis(one).size() == 2) kanji.push_back(c);
  }
  // The fixed seed gives the same prose on each run with the same standard library, so timings
  // stay comparable.
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick_kanji(0, kanji.size() - 1);
  std::uniform_int_distribution<int> kind(0, 99);
  std::uniform_int_distribution<char32_t> hiragana(0x3041, 0x3093);
  const std::size_t bytes_per_char = encoding == "Shift_JIS" ? 2 : 3;
  std::string text;
  std::size_t file_size = 0;
  // The size is checked only between lines, so the last line may overshoot: in UTF-8 by less than
  // 184 bytes, which is 60 characters of 3 bytes plus 4 for the line end.
  while (file_size < document_bytes) {
    for (int n = 0; n < 60; ++n) {
      const int k = kind(random);
      if (k < 55) docs::append_utf8(text, hiragana(random));
      else if (k < 90) docs::append_utf8(text, kanji[pick_kanji(random)]);
      else if (k < 95) docs::append_utf8(text, U'、');
      else { text += "AI"; file_size += 2; continue; }
      file_size += bytes_per_char;
    }
    text += "。\n";
    file_size += bytes_per_char + 1;
  }
  return text;
}

// The process id keeps simultaneous runs apart, and the name keeps the benchmarks of one run
// apart.
std::string bench_path(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("calvenor-bench-" + std::to_string(::getpid()) + "-" + name)).string();
}

void read_document(benchmark::State& state, const std::string& encoding) {
  const std::string path = bench_path(encoding + ".txt");
  if (!docs::write_file(path, make_prose(encoding), encoding)) {
    state.SkipWithError("could not write the document");
    return;
  }
  const auto size = std::filesystem::file_size(path);
  for (auto _ : state) {
    auto result = docs::read_file(path);
    // read_file gets only the path, so this also checks that it reported the encoding the file was
    // written in.
    if (!result || result->encoding != encoding) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(result);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
  std::filesystem::remove(path);
}

// Decoding only: the file bytes already in memory.
void decode_document_in_memory(benchmark::State& state, const std::string& encoding) {
  const std::string path = bench_path(encoding + "-mem.txt");
  docs::write_file(path, make_prose(encoding), encoding);
  const auto bytes = docs::read_file_bytes(path);
  std::filesystem::remove(path);
  for (auto _ : state) {
    if (encoding == "Shift_JIS") {
      auto text = docs::decode_shift_jis({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
      benchmark::DoNotOptimize(text);
    } else {
      // The UTF-8 case times find_utf8_error while the other builds decoded text, so the two rates
      // describe different work.
      auto error = docs::find_utf8_error(*bytes);
      benchmark::DoNotOptimize(error);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes->size()));
}

void write_document(benchmark::State& state, const std::string& encoding) {
  const std::string path = bench_path(encoding + "-write.txt");
  const std::string text = make_prose(encoding);
  for (auto _ : state) {
    if (!docs::write_file(path, text, encoding)) state.SkipWithError("write failed");
  }
  // The size must be read before the file is removed. For Shift_JIS it is smaller than
  // text.size(), as a kana takes 2 bytes there and 3 in UTF-8.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
  std::filesystem::remove(path);
}

BENCHMARK_CAPTURE(read_document, utf8, std::string("UTF-8"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(read_document, shift_jis, std::string("Shift_JIS"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode_document_in_memory, utf8, std::string("UTF-8"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decode_document_in_memory, shift_jis, std::string("Shift_JIS"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(write_document, utf8, std::string("UTF-8"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(write_document, shift_jis, std::string("Shift_JIS"))->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
