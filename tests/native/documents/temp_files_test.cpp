// The temporary files of a save: hidden, of a shape only this program
// makes, and cleaned up by a later save when a killed one left them behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>
#include <vector>

#include "documents/list_files.hpp"
#include "documents/write_file.hpp"
#include "framework/posix/safe_replace.hpp"
#include "temp_dir.hpp"

namespace calvenor::documents {
namespace {

using TempFiles = testing::TempDirTest;

TEST_F(TempFiles, AreHiddenAndOfTheProgramsOwnShape) {
  write_bytes("novel.md", "old");
  auto pending = fw::posix::replacement::begin(path("novel.md"));
  ASSERT_TRUE(pending.has_value()) << pending.error();
  const auto present = names();
  ASSERT_EQ(present.size(), 2u);
  EXPECT_TRUE(std::regex_match(present[0], std::regex(R"(\.novel\.md\.calvenor-[0-9a-f]{16}\.tmp)"))) << present[0];
  const auto listed = list_files(dir_.string());
  ASSERT_TRUE(listed.has_value());
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->at(0).name, "novel.md");
}

// What a save killed before its rename leaves: a full temporary file.
void leave_stale(const std::string& file, int age_seconds) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  ASSERT_GE(fd, 0) << file;
  ASSERT_EQ(::write(fd, "partial", 7), 7);
  const timespec now{::time(nullptr) - age_seconds, 0};
  const timespec times[2] = {now, now};
  ASSERT_EQ(::futimens(fd, times), 0);
  ::close(fd);
}

TEST_F(TempFiles, ALaterSaveRemovesOnlyItsOwnStaleOnes) {
  write_bytes("novel.md", "old");
  leave_stale(path(".novel.md.calvenor-0123456789abcdef.tmp"), 60);
  leave_stale(path(".novel.md.calvenor-fedcba9876543210.tmp"), 60);
  // Another target's, one of another shape, and one a running save holds.
  leave_stale(path(".other.md.calvenor-0123456789abcdef.tmp"), 60);
  leave_stale(path(".novel.md.calvenor-notatoken.tmp"), 60);
  leave_stale(path(".novel.md.calvenor-00000000000000aa.tmp"), 60);
  leave_stale(path("novel.md.0123456789abcdef.tmp"), 60);
  const int held = ::open(path(".novel.md.calvenor-00000000000000aa.tmp").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  ASSERT_TRUE(write_file(path("novel.md"), "new", "UTF-8").has_value());
  ::close(held);
  EXPECT_EQ(read_bytes("novel.md"), "new");
  EXPECT_EQ(names(), (std::vector<std::string>{".novel.md.calvenor-00000000000000aa.tmp",
                                               ".novel.md.calvenor-notatoken.tmp",
                                               ".other.md.calvenor-0123456789abcdef.tmp", "novel.md",
                                               "novel.md.0123456789abcdef.tmp"}));
}

}  // namespace
}  // namespace calvenor::documents
