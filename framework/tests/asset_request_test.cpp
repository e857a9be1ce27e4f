/*
 * Turns the two parts of an asset request into what is to be read. One table compares
 * `asset_file_path` with a decoded path or an HTTP status, and the other test runs
 * `requested_ranges` against a file length of 100 and compares the byte ranges.
 */
#include "asset_path.hpp"
#include "byte_ranges.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Decoding comes before the check for parents, so `%2F..%2F` is refused with 403 like a plain
// `/../`. Only a whole `..` component counts: `..x` is an ordinary name.
TEST(AssetFilePath, DecodesTheWholePathAndRefusesParents) {
  struct Case {
    const char* url_path;
    std::expected<std::string, int> want;
  } cases[] = {
      {"/%2Fhome%2Fu%2Fa%20b.png", "/home/u/a b.png"},
      {"/%2Fhome%2Fu%2F%E6%97%A5.txt", "/home/u/日.txt"},
      {"//home/u/plain.txt", "/home/u/plain.txt"},
      {"/%2Fhome%2F..%2Fetc%2Fpasswd", std::unexpected(403)},
      {"/%2Fhome%2Fu%2F..", std::unexpected(403)},
      {"/..%2Fx", std::unexpected(403)},
      {"/%2Fhome%2Fu%2F..x%2Fok", "/home/u/..x/ok"},
      {"/%2Fa%00b", std::unexpected(400)},
      {"/%2Fa%zz", std::unexpected(400)},
  };
  for (const auto& c : cases) EXPECT_EQ(asset_file_path(c.url_path), c.want) << c.url_path;
}

TEST(RequestedRanges, ClampsToTheFileAndMerges) {
  auto r = [](const char* h) { return requested_ranges(h, 100); };
  using V = std::vector<std::pair<std::uint64_t, std::uint64_t>>;
  // Both ends of a range are inclusive. The optional must hold a list here, so this is used only
  // with headers that parse.
  auto pairs = [](const std::optional<std::vector<ByteRange>>& got) {
    V out;
    for (const auto& b : *got) out.emplace_back(b.start, b.end);
    return out;
  };
  EXPECT_EQ(pairs(r("bytes=0-9")), (V{{0, 9}}));
  EXPECT_EQ(pairs(r("bytes=90-")), (V{{90, 99}}));
  // A suffix range counts back from the end: 100 - 5 = 95, up to the last byte 99.
  EXPECT_EQ(pairs(r("bytes=-5")), (V{{95, 99}}));
  EXPECT_EQ(pairs(r("bytes=95-500")), (V{{95, 99}}));
  EXPECT_EQ(pairs(r("bytes=0-1,10-12")), (V{{0, 1}, {10, 12}}));
  EXPECT_EQ(pairs(r("bytes=0-5,3-8")), (V{{0, 8}}));
  EXPECT_EQ(pairs(r("bytes=0-1,200-300")), (V{{0, 1}}));
  // A readable header that lies wholly past the end gives an empty list, which callers can tell
  // from the nullopt of an unreadable one.
  EXPECT_TRUE(r("bytes=200-300")->empty());
  EXPECT_EQ(r("bytes=abc"), std::nullopt);
  EXPECT_EQ(r("items=0-1"), std::nullopt);
  EXPECT_EQ(r(""), std::nullopt);
}

}  // namespace
}  // namespace fw
