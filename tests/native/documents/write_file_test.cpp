/*
 * Checks how documents and raw bytes are saved: the encoding chosen by label, replacement through
 * a temporary file beside the target, kept permissions and links, and the error texts. Each test
 * prepares files in its own folder, saves, then looks at the result, the bytes on disk and often
 * the folder's listing, which would show a forgotten temporary file. Failures are compared as full
 * strings with the OS error number, so the wording is part of what callers get. The last tests
 * read saved bytes back with read_binary_file.
 */
#include "documents/write_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "documents/atomic_replace.hpp"
#include "documents/read_binary_file.hpp"
#include "temp_dir.hpp"

namespace calvenor::documents {
namespace {

namespace fs = std::filesystem;

// The same two characters in both encodings, six bytes in UTF-8 and four in Shift_JIS, so a wrong
// choice shows in the saved bytes.
const std::string nihon_utf8 = "\xE6\x97\xA5\xE6\x9C\xAC";  // 日本
const std::string nihon_sjis = "\x93\xFA\x96\x7B";

struct LabelCase {
  std::string label;
  // Expected file content without the newline that the test appends.
  std::string bytes;
};

// Uses WithParamInterface, not TestWithParam, because TempDirTest already brings the
// ::testing::Test base.
class WriteFileLabels : public testing::TempDirTest, public ::testing::WithParamInterface<LabelCase> {};

// The match is case-sensitive, and other labels, even "UTF-16" or an empty one, end in UTF-8
// without an error.
TEST_P(WriteFileLabels, OnlyTheExactShiftJisLabelSelectsShiftJis) {
  ASSERT_TRUE(write_file(path("doc.txt"), nihon_utf8 + "\n", GetParam().label).has_value());
  EXPECT_EQ(read_bytes("doc.txt"), GetParam().bytes + "\n");
}

// Cases are named by index because a label may be empty or hold a hyphen, which test names can't
// contain.
INSTANTIATE_TEST_SUITE_P(Labels, WriteFileLabels,
                         ::testing::Values(LabelCase{"Shift_JIS", nihon_sjis}, LabelCase{"shift_jis", nihon_utf8},
                                           LabelCase{"SHIFT_JIS", nihon_utf8}, LabelCase{"UTF-16", nihon_utf8},
                                           LabelCase{"", nihon_utf8}, LabelCase{"UTF-8", nihon_utf8}),
                         [](const auto& info) { return "label_" + std::to_string(info.index); });

using WriteFile = testing::TempDirTest;

// The span only points into s. With a literal, s is a temporary that lives to the end of the
// calling expression, so pass the result straight to a call and don't store it.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The former content is longer than the new, so a write that did not truncate would leave a tail
// behind.
TEST_F(WriteFile, ReplacesWholeFileWithoutMarkAndKeepsCrlf) {
  write_bytes("doc.txt", "a much longer former content\n");
  ASSERT_TRUE(write_file(path("doc.txt"), "x\r\ny", "UTF-8").has_value());
  EXPECT_EQ(read_bytes("doc.txt"), "x\r\ny");
  EXPECT_EQ(names(), std::vector<std::string>{"doc.txt"});
}

TEST_F(WriteFile, TemporaryNameCollisionLeavesTheOtherFileAlone) {
  write_bytes("doc.txt", "old");
  write_bytes(".doc.txt.calvenor-taken.tmp", "someone else's");
  // One token is used up per attempt: "taken" meets the existing file and "free" succeeds. The
  // generator must not be called a third time, as the list is then empty.
  std::vector<std::string> tokens{"taken", "free"};
  const auto result = replace_file_atomically(path("doc.txt"), bytes_of("new"), [&] {
    std::string token = tokens.front();
    tokens.erase(tokens.begin());
    return token;
  });
  ASSERT_TRUE(result.has_value()) << result.error();
  EXPECT_EQ(read_bytes("doc.txt"), "new");
  EXPECT_EQ(read_bytes(".doc.txt.calvenor-taken.tmp"), "someone else's");
  EXPECT_EQ(names(), (std::vector<std::string>{".doc.txt.calvenor-taken.tmp", "doc.txt"}));
}

// The generator repeats one name forever, so this returns only because the number of attempts is
// limited; the error is that of the last collision.
TEST_F(WriteFile, GivesUpWhenEveryTemporaryNameIsTaken) {
  write_bytes("doc.txt", "old");
  write_bytes(".doc.txt.calvenor-same.tmp", "");
  const auto result = replace_file_atomically(path("doc.txt"), bytes_of("new"), [] { return "same"; });
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "File exists (os error 17)");
  EXPECT_EQ(read_bytes("doc.txt"), "old");
}

TEST_F(WriteFile, RandomTokensMakeDistinctNames) {
  EXPECT_NE(fw::posix::random_token(), fw::posix::random_token());
}

// A file without any write bit is read-only, also for root (which the
// kernel would otherwise let replace it).
TEST_F(WriteFile, ReadOnlyTargetIsRefusedAndLeftAsItWas) {
  write_bytes("doc.txt", "keep me");
  // Replaces all mode bits, giving 0444. The folder stays writable, so a rename over the file
  // would succeed; the refusal must come from looking at the target's own mode.
  fs::permissions(path("doc.txt"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto text_save = write_file(path("doc.txt"), "changed", "UTF-8");
  ASSERT_FALSE(text_save.has_value());
  EXPECT_EQ(text_save.error(), "Permission denied (os error 13)");
  const auto byte_save = force_save_file(path("doc.txt"), bytes_of("changed"));
  ASSERT_FALSE(byte_save.has_value());
  EXPECT_EQ(byte_save.error(), "Permission denied (os error 13)");
  EXPECT_EQ(read_bytes("doc.txt"), "keep me");
  EXPECT_EQ(names(), std::vector<std::string>{"doc.txt"});
}

// 0640 differs from the 0644 a new file gets under the common umask, so the bits can only come
// from the old file.
TEST_F(WriteFile, KeepsPermissionBitsOfReplacedFile) {
  write_bytes("doc.txt", "old");
  ::chmod(path("doc.txt").c_str(), 0640);
  ASSERT_TRUE(write_file(path("doc.txt"), "new", "UTF-8").has_value());
  struct stat st {};
  ASSERT_EQ(::stat(path("doc.txt").c_str(), &st), 0);
  // The mask drops the file type bits and keeps permissions, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(WriteFile, NewFileGetsTheUsualMode) {
  // The umask belongs to the whole process, so it is pinned for the save, where 0666 without 022
  // gives 0644, and put back afterwards.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(write_file(path("new.txt"), "x", "UTF-8").has_value());
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(path("new.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// The link text is relative and resolves against the link's folder. A rename onto the link's own
// path would turn it into a plain file and leave the real one old.
TEST_F(WriteFile, SymbolicLinkKeepsPointingAtReplacedTarget) {
  fs::create_directory(dir_ / "real");
  write_bytes("real/doc.txt", "old");
  fs::create_symlink("real/doc.txt", dir_ / "link.txt");
  ASSERT_TRUE(write_file(path("link.txt"), "new", "UTF-8").has_value());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(read_bytes("real/doc.txt"), "new");
  EXPECT_EQ(names(), (std::vector<std::string>{"link.txt", "real"}));
}

// A missing target is not an error here: the file is created where the link points, and the link
// stays.
TEST_F(WriteFile, DanglingLinkCreatesItsTarget) {
  fs::create_symlink("target.txt", dir_ / "link.txt");
  ASSERT_TRUE(write_file(path("link.txt"), "made", "UTF-8").has_value());
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.txt"));
  EXPECT_EQ(read_bytes("target.txt"), "made");
}

// a points to b and b back to a, so resolving must end in an error instead of going round forever.
TEST_F(WriteFile, LinkLoopIsReported) {
  fs::create_symlink("b", dir_ / "a");
  fs::create_symlink("a", dir_ / "b");
  const auto result = write_file(path("a"), "x", "UTF-8");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "Too many levels of symbolic links (os error 40)");
}

struct FailureCase {
  // Becomes the test's name suffix, so only letters, digits and underscores are allowed.
  std::string name;
  std::string target;  // relative to the test folder
  std::string error;
};

class WriteFileFailures : public testing::TempDirTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WriteFileFailures, ReportsOsErrorAndLeavesNoTemporaryFile) {
  fs::create_directory(dir_ / "folder");
  // The unchanged listing also proves that a save into a missing directory doesn't create that
  // directory.
  const auto before = names();
  const auto result = write_file(path(GetParam().target), "x", "UTF-8");
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), GetParam().error);
  EXPECT_EQ(names(), before);
  // names() lists only the top level, so a temporary file inside the folder has to be looked for
  // separately.
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, WriteFileFailures,
    ::testing::Values(FailureCase{"missing_directory", "nowhere/doc.txt", "No such file or directory (os error 2)"},
                      FailureCase{"target_is_directory", "folder", "Is a directory (os error 21)"}),
    [](const auto& info) { return info.param.name; });

using ByteFiles = testing::TempDirTest;

// An empty span is valid content: it empties an existing file, and reading that gives an empty
// result, not an error.
TEST_F(ByteFiles, EmptyArrayMakesEmptyFileAndReadsBackEmpty) {
  write_bytes("board.cvnd", "former archive");
  ASSERT_TRUE(force_save_file(path("board.cvnd"), {}).has_value());
  EXPECT_EQ(fs::file_size(dir_ / "board.cvnd"), 0u);
  const auto bytes = read_binary_file(path("board.cvnd"));
  ASSERT_TRUE(bytes.has_value());
  EXPECT_TRUE(bytes->empty());
}

TEST_F(ByteFiles, EveryByteValueRoundTrips) {
  std::vector<std::uint8_t> all;
  // Counts down from 255 to 0, so zero bytes, line ends and bytes that aren't valid UTF-8 all have
  // to pass unchanged.
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(255 - i));
  ASSERT_TRUE(force_save_file(path("bytes.bin"), all).has_value());
  EXPECT_EQ(read_binary_file(path("bytes.bin")), all);
  EXPECT_EQ(names(), std::vector<std::string>{"bytes.bin"});
}

TEST_F(ByteFiles, ReadOfMissingFileNamesOsError2) {
  const auto bytes = read_binary_file(path("absent.ogg"));
  ASSERT_FALSE(bytes.has_value());
  EXPECT_EQ(bytes.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace calvenor::documents
