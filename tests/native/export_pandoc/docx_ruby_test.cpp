/*
 * Checks the ruby rewriting on a whole .docx package, a zip file changed in place. The tests build
 * a package in a temporary folder, call the function on its path, then read the file and the
 * folder back. On success only the main document part may differ; on failure the file must keep
 * its bytes, and either way no other file may remain beside it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "export/docx/docx_ruby.hpp"
#include "test_support.hpp"

using calvenor::pandoc::apply_docx_ruby;
using test_support::NewEntry;

namespace {

const std::string document_with_ruby =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document><w:body><w:p><w:r><w:t>東京《とうきょう》</w:t></w:r>"
    "</w:p></w:body></w:document>";

// The order of the names is not fixed, which does not matter while the callers expect a single
// file.
std::vector<std::string> files_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

TEST(DocxRubyPackage, RewritesOnlyTheMainPartAndKeepsEveryEntry) {
  test_support::TempDir dir;
  const auto path = dir / "out.docx";
  // Two entries are there to be left alone: "Word/Document.xml" differs from the main part only in
  // case, and the footnotes hold a notation too. The image bytes are given with their length 7
  // because they contain a NUL.
  const std::vector<NewEntry> source{
      {"[Content_Types].xml", "<Types/>", ZIP_CM_DEFLATE, 0100644},
      {"media/", "", ZIP_CM_STORE, 040755},
      {"media/image.png", std::string("\x89PNG\0\1\2", 7), ZIP_CM_STORE, 0100600},
      {"word/document.xml", document_with_ruby, ZIP_CM_DEFLATE, 0100644},
      {"Word/Document.xml", "<w:r><w:t>漢字《かんじ》</w:t></w:r>", ZIP_CM_DEFLATE, 0},
      {"word/footnotes.xml", "<w:r><w:t>注《ちゅう》</w:t></w:r>", ZIP_CM_DEFLATE, 0100644},
  };
  test_support::write_zip(path, source);
  ::chmod(path.c_str(), 0640);

  ASSERT_TRUE(apply_docx_ruby(path.string()).has_value());

  const auto result = test_support::read_zip(path);
  // The entry counts must match before the loop indexes both lists by the same position.
  ASSERT_EQ(result.size(), source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    SCOPED_TRACE(source[i].name);
    EXPECT_EQ(result[i].name, source[i].name);
    EXPECT_EQ(result[i].method, source[i].method);
    // The permission bits are kept, a mode of 0 becomes 0644, and the type is always that of a
    // regular file: the folder entry's 040755 comes back as 0100755.
    const zip_uint32_t bits = source[i].unix_mode ? source[i].unix_mode & 0777 : 0644;
    EXPECT_EQ(result[i].unix_mode, 0100000u | bits);
    if (source[i].name != "word/document.xml") {
      EXPECT_EQ(result[i].data, source[i].data);
    }
  }
  // Index 3 is word/document.xml, as entries keep their order.
  EXPECT_NE(result[3].data.find("<w:rubyBase><w:r><w:t>東京</w:t>"), std::string::npos);
  EXPECT_EQ(result[3].data.find("《"), std::string::npos);

  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "the replaced file keeps its permissions";
  EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"out.docx"}) << "no temporary file is left";
}

TEST(DocxRubyPackage, FailuresLeavePandocsFileAsItWas) {
  test_support::TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // Builds a readable zip whose document part is not UTF-8, so this row fails later than the other
  // two, which are not zips at all. The helper file is removed again because the listing below
  // must show only out.docx.
  const auto broken_document = [&] {
    const auto p = dir / "tmp.zip";
    // C3 opens a two-byte UTF-8 sequence, but 28 cannot continue one.
    test_support::write_zip(p, {{"a.xml", "<a/>"}, {"word/document.xml", "<w:t>\xC3\x28</w:t>"}});
    auto bytes = test_support::read_file(p);
    std::filesystem::remove(p);
    return bytes;
  }();
  const std::vector<Case> cases{
      {"not_a_zip", "plain text, not a package"},
      {"empty_file", ""},
      {"invalid_utf8_document", broken_document},
  };
  // The rows share one folder and file name, so each writes its own bytes before the call.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = dir / "out.docx";
    test_support::write_file(path, c.bytes);
    const auto r = apply_docx_ruby(path.string());
    ASSERT_FALSE(r.has_value());
    EXPECT_FALSE(r.error().empty());
    EXPECT_EQ(test_support::read_file(path), c.bytes);
    EXPECT_EQ(files_in(dir.path()), std::vector<std::string>{"out.docx"});
  }
}

TEST(DocxRubyPackage, MissingFileGivesTheSystemText) {
  test_support::TempDir dir;
  const auto r = apply_docx_ruby((dir / "none.docx").string());
  ASSERT_FALSE(r.has_value());
  // Looks for the system's text anywhere in the message, leaving room for words around it.
  EXPECT_NE(r.error().find("No such file or directory"), std::string::npos) << r.error();
}

}  // namespace
