// The safe replace as the store and the exports use it: a fixed mode, a link
// followed, and a replace given up before its commit leaving nothing behind.
#include "framework/posix/safe_replace.hpp"
#include "framework/posix/shared_region.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

// Each test works in a new directory of its own, which lets `entries` show a forgotten temporary
// file by a plain count.
class SafeReplace : public ::testing::Test {
 protected:
  void SetUp() override {
    // `mkdtemp` replaces the X characters in place, so the pattern must be a writable string, and
    // `dir_` is taken from it only afterwards.
    std::string pattern = (fs::temp_directory_path() / "fw-posix-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const char* name) const { return (dir_ / name).string(); }
  std::string read(const char* name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Hidden files are counted too; the iterator leaves out only `.` and `..`.
  std::size_t entries() const { return std::distance(fs::directory_iterator(dir_), fs::directory_iterator()); }
  fs::path dir_;
};

TEST_F(SafeReplace, FixedModeThroughALinkKeepsTheLink) {
  { std::ofstream(path("real.dat")) << "old"; }
  ::chmod(path("real.dat").c_str(), 0644);
  // The link's target is relative, so it has to be resolved from the directory of the link and not
  // from the working directory.
  fs::create_symlink("real.dat", dir_ / "link.dat");
  fw::posix::replace_options options;
  // The old file has mode 0644, so 0600 can come only from this option and not from copying the
  // old mode.
  options.mode = 0600;
  ASSERT_TRUE(fw::posix::replace_file(path("link.dat"), "new", options).has_value());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.dat"));
  EXPECT_EQ(read("real.dat"), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path("real.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // The link and its target: a temporary file left behind would make three.
  EXPECT_EQ(entries(), 2u);
}

TEST_F(SafeReplace, AReplaceGivenUpBeforeItsCommitLeavesTheTargetAndNoTemporaryFile) {
  { std::ofstream(path("book.epub")) << "old"; }
  {
    // Lives in an inner block, because its destruction without a commit is what gives the replace
    // up.
    auto pending = fw::posix::replacement::begin(path("book.epub"));
    ASSERT_TRUE(pending.has_value()) << pending.error();
    ASSERT_EQ(pending->write("half a book"), 0);
    ASSERT_EQ(pending->finish(), 0);
    // The target and the temporary file. Even after `finish` the new text is not yet in place.
    EXPECT_EQ(entries(), 2u);
  }
  EXPECT_EQ(read("book.epub"), "old");
  EXPECT_EQ(entries(), 1u);
}

// A region as the bridge passes it: written through one mapping, read through
// the mapping its descriptor gives in the other process.
TEST(SharedRegion, WhatOneMappingWritesTheOtherReadsAndAShortFileIsRefused) {
  auto made = fw::posix::shared_region::create(3 << 20);
  ASSERT_TRUE(made) << made.error();
  // The size may be larger than asked for, so only the lower bound is checked.
  ASSERT_GE(made->size(), std::size_t(3) << 20);
  // Three bytes of UTF-8, written 2 MiB into the region, far past its first page.
  std::memcpy(made->data() + (2 << 20), "章", 3);

  // `unique_fd` closes what it holds, so it gets a duplicate and the first region keeps its own
  // descriptor. The length ends exactly after the three bytes written above.
  auto other = fw::posix::shared_region::map(fw::posix::unique_fd(::dup(made->fd())), (2 << 20) + 3);
  ASSERT_TRUE(other) << other.error();
  EXPECT_EQ(std::string_view(other->data() + (2 << 20), 3), "章");
  // Written through the second mapping and read through the first: the memory is shared in both
  // directions, not copied.
  other->data()[0] = 'x';
  EXPECT_EQ(made->data()[0], 'x');

  // 4 MiB asked of a region made for 3 MiB. Mapping it would succeed, but touching pages past the
  // end of the file would raise SIGBUS, so the length has to be checked first.
  auto too_long = fw::posix::shared_region::map(fw::posix::unique_fd(::dup(made->fd())), (4 << 20));
  ASSERT_FALSE(too_long);
  EXPECT_EQ(too_long.error(), "the shared region is shorter than its message");
}

}  // namespace
