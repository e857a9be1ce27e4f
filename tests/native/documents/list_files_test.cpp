/*
 * Lists real temporary folders and checks which names are left out, how links and paths are
 * reported, and what makes the whole listing fail. Results with several entries are sorted before
 * they are compared, because a directory gives its entries in no fixed order. The JSON test at the
 * end needs no folder.
 */
#include "documents/list_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "temp_dir.hpp"

namespace calvenor::documents {
namespace {

namespace fs = std::filesystem;

using ListFiles = testing::TempDirTest;

// Takes its own copy, so a const listing can be passed in and stays as it was.
std::vector<FileEntry> sorted(std::vector<FileEntry> entries) {
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

TEST_F(ListFiles, SkipsHiddenEntriesAndMarksFolders) {
  fs::create_directory(dir_ / ".git");
  write_bytes(".hidden.md", "");
  write_bytes("a.md", "");
  fs::create_directory(dir_ / "b");
  const auto entries = list_files(dir_.string());
  ASSERT_TRUE(entries.has_value()) << entries.error();
  EXPECT_EQ(sorted(*entries), (std::vector<FileEntry>{{"a.md", path("a.md"), false}, {"b", path("b"), true}}));
}

TEST_F(ListFiles, FollowsLinksForIsDir) {
  fs::create_directory(dir_ / "real");
  // The link's target is relative to the folder that holds the link, so `real` is found inside
  // dir_.
  fs::create_directory_symlink("real", dir_ / "to_dir");
  fs::create_symlink("missing", dir_ / "dangling");
  const auto entries = list_files(dir_.string());
  ASSERT_TRUE(entries.has_value());
  // A link with no target is still listed, as something other than a folder, and does not fail the
  // listing.
  EXPECT_EQ(sorted(*entries), (std::vector<FileEntry>{{"dangling", path("dangling"), false},
                                                      {"real", path("real"), true},
                                                      {"to_dir", path("to_dir"), true}}));
}

TEST_F(ListFiles, PathIsTheFolderAsGivenJoinedToTheName) {
  write_bytes("a.md", "");
  const auto with_slash = list_files(dir_.string() + "/");
  ASSERT_TRUE(with_slash.has_value());
  // The folder's own trailing slash is not doubled, and the `/.` below is kept: the path is joined
  // but not normalized.
  EXPECT_EQ(with_slash->at(0).path, dir_.string() + "/a.md");
  const auto dotted = list_files(dir_.string() + "/.");
  ASSERT_TRUE(dotted.has_value());
  EXPECT_EQ(dotted->at(0).path, dir_.string() + "/./a.md");
}

TEST_F(ListFiles, NameThatIsNotUtf8FailsTheWholeListing) {
  write_bytes("a.md", "");
  // The byte FF cannot occur in UTF-8. One visible name like this costs the caller the valid
  // `a.md` too.
  write_bytes("bad\xFFname", "");
  const auto entries = list_files(dir_.string());
  ASSERT_FALSE(entries.has_value());
  EXPECT_EQ(entries.error(), "path contains invalid UTF-8 characters");
}

TEST_F(ListFiles, HiddenNameThatIsNotUtf8IsSkipped) {
  // The same byte behind a leading dot does no harm, so hidden names have to be dropped before
  // names are checked for UTF-8.
  write_bytes(".bad\xFF", "");
  const auto entries = list_files(dir_.string());
  ASSERT_TRUE(entries.has_value());
  EXPECT_TRUE(entries->empty());
}

TEST_F(ListFiles, FileOrMissingFolderGivesOsError) {
  write_bytes("a.md", "");
  const auto file = list_files(path("a.md"));
  ASSERT_FALSE(file.has_value());
  // The numbers are Linux's ENOTDIR (20) and, below, ENOENT (2).
  EXPECT_EQ(file.error(), "Not a directory (os error 20)");
  const auto missing = list_files(path("nowhere"));
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST(FileEntryJson, HasThePageKeys) {
  EXPECT_EQ(to_json(FileEntry{"b", "/x/b", true}), (nlohmann::json{{"name", "b"}, {"path", "/x/b"}, {"is_dir", true}}));
}

}  // namespace
}  // namespace calvenor::documents
