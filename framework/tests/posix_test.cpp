// The safe replace as the store and the exports use it: a fixed mode, a link
// followed, and a replace given up before its commit leaving nothing behind.
#include "framework/posix/safe_replace.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

class SafeReplace : public ::testing::Test {
 protected:
  void SetUp() override {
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
  std::size_t entries() const { return std::distance(fs::directory_iterator(dir_), fs::directory_iterator()); }
  fs::path dir_;
};

TEST_F(SafeReplace, FixedModeThroughALinkKeepsTheLink) {
  { std::ofstream(path("real.dat")) << "old"; }
  ::chmod(path("real.dat").c_str(), 0644);
  fs::create_symlink("real.dat", dir_ / "link.dat");
  fw::posix::replace_options options;
  options.mode = 0600;
  ASSERT_TRUE(fw::posix::replace_file(path("link.dat"), "new", options).has_value());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.dat"));
  EXPECT_EQ(read("real.dat"), "new");
  struct stat st {};
  ASSERT_EQ(::stat(path("real.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(entries(), 2u);
}

TEST_F(SafeReplace, AReplaceGivenUpBeforeItsCommitLeavesTheTargetAndNoTemporaryFile) {
  { std::ofstream(path("book.epub")) << "old"; }
  {
    auto pending = fw::posix::replacement::begin(path("book.epub"));
    ASSERT_TRUE(pending.has_value()) << pending.error();
    ASSERT_EQ(pending->write("half a book"), 0);
    ASSERT_EQ(pending->finish(), 0);
    EXPECT_EQ(entries(), 2u);
  }
  EXPECT_EQ(read("book.epub"), "old");
  EXPECT_EQ(entries(), 1u);
}

}  // namespace
