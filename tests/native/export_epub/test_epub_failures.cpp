/*
 * Runs book exports that must fail and checks that each gives its exact error text and leaves the
 * disk as it was. The parameterised test puts an earlier book and a subfolder into a test folder,
 * lists it, exports with the arguments a table row builds, then compares the error, the book's
 * bytes and the listing. Rows build their paths in a function because the folder is known only
 * once the test runs. A separate test exports straight into device nodes and checks that they are
 * still devices.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "epub_archive_reader.hpp"
#include "epub_test_folder.hpp"
#include "export/epub/epub_export.hpp"

namespace calvenor {
namespace {

using testing::fixture;
using testing::read_bytes;
namespace fs = std::filesystem;

// Written to book.epub before the export and compared byte for byte afterwards, so a truncated or
// replaced book fails the test even though the listing would still match.
constexpr const char* kPreviousBook = "an earlier book, which a failed export must not touch";

struct FailureCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  // Given the test folder (which holds "book.epub" and "sub/keep.txt"), the
  // output path and the cover path.
  std::function<std::pair<std::string, std::optional<std::string>>(const fs::path&)> arguments;
  // Compared as a whole, so a different prefix or error number fails the row.
  const char* error;
};

class EpubExportFailure : public testing::EpubTestFolder, public ::testing::WithParamInterface<FailureCase> {
 protected:
  // Walks the subfolders too. The set sorts the paths, since directory iteration has no fixed
  // order and two equal folders could otherwise compare as different. Only paths are held, so a
  // change of content does not show here.
  std::set<std::string> listing() const {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder_)) names.insert(e.path().string());
    return names;
  }
};

TEST_P(EpubExportFailure, AnswersTheErrorAndLeavesFilesAsTheyWere) {
  const FailureCase& c = GetParam();
  // The stream on the next line is a temporary that dies with its statement, so the book is
  // flushed and closed before the export runs.
  const std::string book = in_folder("book.epub");
  { std::ofstream(book, std::ios::binary) << kPreviousBook; }
  // Used by two rows: as a cover that can be opened but not read, and as an output path that is
  // already a folder.
  fs::create_directory(folder_ / "sub");
  { std::ofstream(folder_ / "sub" / "keep.txt") << "kept"; }
  // Must come after the setup and before the export, or the test's own files would count as
  // changes.
  const auto before = listing();

  const auto [path, cover] = c.arguments(folder_);
  // One ordinary chapter, so that the row's paths are what makes the export fail.
  const std::vector<EpubSection> sections = {{"第一章", "<p>本文</p>"}};
  auto result = export_epub(path, "本", "著者", cover, sections);

  // Stops the test here on an unexpected success, since error() may be read only when there is no
  // value.
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), c.error);
  EXPECT_EQ(read_bytes(book), kPreviousBook);
  EXPECT_EQ(listing(), before);  // nothing created, no temporary file left
}

// An absent cover and an empty cover path differ: std::nullopt exports without a cover, while ""
// is tried as a path and fails to open. A missing cover fails on opening, but a folder given as
// cover opens and fails only on reading, hence the other prefix and the entry name in that text.
INSTANTIATE_TEST_SUITE_P(
    Table, EpubExportFailure,
    ::testing::Values(
        FailureCase{"MissingCover",
                    [](const fs::path& d) { return std::pair{(d / "book.epub").string(), std::optional((d / "none.png").string())}; },
                    "Failed to open cover image: No such file or directory (os error 2)"},
        FailureCase{"EmptyCoverPathIsAPath",
                    [](const fs::path& d) { return std::pair{(d / "book.epub").string(), std::optional<std::string>("")}; },
                    "Failed to open cover image: No such file or directory (os error 2)"},
        FailureCase{"CoverUnreadable",
                    [](const fs::path& d) { return std::pair{(d / "book.epub").string(), std::optional((d / "sub").string())}; },
                    "Failed to add cover image: could not write file 'OEBPS/images/cover.jpg' in epub: "
                    "Is a directory (os error 21)"},
        FailureCase{"MissingFolder",
                    [](const fs::path& d) {
                      // The cover is a fixture image, so the error without a cover prefix comes
                      // from the missing output folder.
                      return std::pair{(d / "none" / "book.epub").string(), std::optional(fixture("cover.png"))};
                    },
                    "No such file or directory (os error 2)"},
        FailureCase{"ParentIsARegularFile",
                    [](const fs::path& d) { return std::pair{(d / "book.epub" / "inner.epub").string(), std::optional<std::string>()}; },
                    "Not a directory (os error 20)"},
        FailureCase{"PathIsAFolder",
                    [](const fs::path& d) { return std::pair{(d / "sub").string(), std::optional<std::string>()}; },
                    "Is a directory (os error 21)"},
        FailureCase{"FolderTakesNoFiles",  // root cannot create files in /proc either
                    [](const fs::path&) { return std::pair{std::string("/proc/calvenor-export-test.epub"), std::optional<std::string>()}; },
                    "No such file or directory (os error 2)"},
        // The system would read each path only up to the NUL: "book.epub" and "cover.png".
        FailureCase{"NulInPath",
                    [](const fs::path& d) {
                      // The length 3 is needed because the literal starts with a NUL: built
                      // without it, the suffix would be empty and the path would be the valid
                      // book.epub.
                      return std::pair{(d / "book.epub").string() + std::string("\0.x", 3), std::optional<std::string>()};
                    },
                    "path contains a NUL character"},
        FailureCase{"NulInCoverPath",
                    [](const fs::path& d) {
                      // The output path is good here, so the error shows that the cover path gets
                      // its own NUL check.
                      return std::pair{(d / "book.epub").string(), std::optional(fixture("cover.png") + std::string("\0.x", 3))};
                    },
                    "Failed to open cover image: path contains a NUL character"},
        FailureCase{"WritingFails",  // a device is written into, not replaced
                    [](const fs::path&) { return std::pair{std::string("/dev/full"), std::optional<std::string>()}; },
                    "error writing to file: No space left on device (os error 28)"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// /dev/full fails writes with "no space left", while /dev/null accepts them, so both outcomes are
// covered. Moving a finished temporary file over the path would leave a regular file there, which
// the S_ISCHR checks would catch. The success on /dev/null also shows that an empty chapter list
// is accepted.
TEST(EpubExportDevice, WritingIntoADeviceKeepsTheDevice) {
  ASSERT_FALSE(export_epub("/dev/full", "本", "著者", std::nullopt, {}).has_value());
  struct stat st;
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  ASSERT_TRUE(export_epub("/dev/null", "本", "著者", std::nullopt, {}).has_value());
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
}  // namespace calvenor
