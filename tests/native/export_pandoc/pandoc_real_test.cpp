// Exports through the installed pandoc, and the rewritten DOCX checked with
// xmllint and, where installed, LibreOffice.
#include <gtest/gtest.h>

#include <regex>

#include "export/pandoc/pandoc_export.hpp"
#include "export/pandoc/pandoc_process.hpp"
#include "test_support.hpp"

using calvenor::pandoc::export_with_pandoc;
using calvenor::pandoc::PandocContext;
using calvenor::pandoc::run_process;
using nlohmann::json;

namespace {

// Walks the folders of PATH and asks for execute permission. The loop runs while `start` is at
// most the length, so the last folder is looked at too: for "a:b" `start` goes 0, 2, 4 and stops.
bool on_path(const std::string& name) {
  const char* path = ::getenv("PATH");
  std::string dirs = path ? path : "";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    const auto end = std::min(dirs.find(':', start), dirs.size());
    if (::access((dirs.substr(start, end - start) + "/" + name).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

// A missing entry is recorded as a failure that does not stop the test, and the empty text
// returned lets the later checks run on.
std::string entry(const std::vector<test_support::ZipEntry>& entries, const std::string& name) {
  for (const auto& e : entries)
    if (e.name == name) return e.data;
  ADD_FAILURE() << "no entry " << name;
  return {};
}

// Counts matches that do not overlap, since each search starts behind the last match. `what` must
// not be empty, or the search would stand still.
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
  return n;
}

class RealPandoc : public testing::Test {
 protected:
  void SetUp() override {
    ctx.resource_dir = test_support::fixtures / "resources";
    ctx.temp_root = dir / "tmp";
    std::filesystem::create_directories(ctx.temp_root);
    source = test_support::read_file(test_support::fixtures / "ruby_sample.md");
    // The braces are escaped because they mark repeat counts in a regular expression. The text
    // gets the full path of the fixture's picture, which pandoc has to open in order to embed it.
    source = std::regex_replace(source, std::regex("\\{COVER\\}"), (test_support::fixtures / "cover.png").string());
  }

  test_support::TempDir dir;
  PandocContext ctx;
  std::string source;
};

// Reads the written archive back, as the settings reach it in different entries: direction, title
// and cover in the package document, the vertical layout in the style sheet given with --css.
TEST_F(RealPandoc, ExportsVerticalEpub) {
  const auto out = dir / "本.epub";
  const json metadata{{"title", "東京の朝"}, {"author", "著者"}, {"cover", (test_support::fixtures / "cover.png").string()}};
  const auto r = export_with_pandoc(ctx, source, out.string(), "epub", true, std::nullopt, metadata);
  ASSERT_TRUE(r.has_value()) << r.error();
  const auto entries = test_support::read_zip(out);
  EXPECT_EQ(entry(entries, "mimetype"), "application/epub+zip");
  const auto opf = entry(entries, "EPUB/content.opf");
  EXPECT_NE(opf.find("page-progression-direction=\"rtl\""), std::string::npos);
  EXPECT_NE(opf.find("東京の朝"), std::string::npos);
  EXPECT_NE(opf.find("cover"), std::string::npos);
  EXPECT_NE(entry(entries, "EPUB/styles/stylesheet1.css").find("vertical-rl"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(ctx.temp_root));
}

TEST_F(RealPandoc, ExportsSelfContainedVerticalHtml) {
  const auto out = dir / "out.html";
  const auto r = export_with_pandoc(ctx, source, out.string(), "html", true, std::nullopt,
                                    json{{"title", "東京の朝"}, {"author", ""}});
  ASSERT_TRUE(r.has_value()) << r.error();
  const auto html = test_support::read_file(out);
  EXPECT_NE(html.find("writing-mode: vertical-rl"), std::string::npos) << "the style sheet is embedded";
  // In HTML the reading stays in its brackets as plain text, unlike in the DOCX.
  EXPECT_NE(html.find("東京《とうきょう》"), std::string::npos);
  EXPECT_NE(html.find("lang=\"ja-JP\""), std::string::npos);
  EXPECT_NE(html.find("data:image/png;base64,"), std::string::npos) << "the picture is embedded";
}

// Makes one DOCX export in SetUp and keeps both pandoc's own file and the rewritten one, so tests
// can compare them. A fatal failure there keeps the test body from running.
class RealPandocDocx : public RealPandoc {
 protected:
  void SetUp() override {
    RealPandoc::SetUp();
    // A stand-in that runs pandoc and keeps a copy of its output.
    wrapper = dir / "pandoc-keep-copy";
    std::filesystem::copy_file(test_support::fixtures / "pandoc_keep_copy.sh", wrapper);
    std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
    ::setenv("PANDOC_COPY", (dir / "pandoc-own.docx").c_str(), 1);
    out = dir / "out.docx";
    // Keeps the rewrite's announcement out of the test output.
    testing::internal::CaptureStdout();
    const auto r = export_with_pandoc(ctx, source, out.string(), "docx", false, wrapper.string(), json::object());
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(r.has_value()) << r.error();
    document = entry(test_support::read_zip(out), "word/document.xml");
  }

  std::filesystem::path wrapper, out;
  std::string document;
};

// Compares the archives entry by entry and in order: name and compression method must match
// throughout, and word/document.xml is the one entry whose bytes must differ.
TEST_F(RealPandocDocx, RewritesOnlyTheMainDocument) {
  const auto rewritten = test_support::read_zip(out);
  const auto own = test_support::read_zip(dir / "pandoc-own.docx");
  // Must hold before the loop, which indexes both lists with one counter.
  ASSERT_EQ(rewritten.size(), own.size());
  for (std::size_t i = 0; i < own.size(); ++i) {
    SCOPED_TRACE(own[i].name);
    EXPECT_EQ(rewritten[i].name, own[i].name);
    EXPECT_EQ(rewritten[i].method, own[i].method);
    if (own[i].name != "word/document.xml") {
      EXPECT_EQ(rewritten[i].data, own[i].data);
    } else {
      EXPECT_NE(rewritten[i].data, own[i].data);
    }
  }
  // 東京 twice, かな, 人々, 甲, 漢字 twice, and the picture's caption; 〆 stays text.
  EXPECT_EQ(count(document, "<w:ruby>"), 8u);
  EXPECT_NE(document.find("<w:rubyBase><w:r><w:rPr><w:bCs /><w:b /></w:rPr><w:t>甲</w:t>"), std::string::npos)
      << "the base keeps the run's bold";
  EXPECT_NE(document.find("〆《しめ》"), std::string::npos);
  EXPECT_NE(document.find("<w:t>A&amp;B</w:t>"), std::string::npos);
  EXPECT_NE(document.find("descr=\"挿絵の漢字《かんじ》\""), std::string::npos) << "attributes are left alone";
}

TEST_F(RealPandocDocx, IsWellFormedXml) {
  if (!on_path("xmllint")) GTEST_SKIP() << "xmllint (libxml2-utils) is not installed";
  test_support::write_file(dir / "document.xml", document);
  const auto r = run_process("xmllint", {"--noout", (dir / "document.xml").string()}, std::chrono::seconds(60));
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_TRUE(r->exited_zero) << r->standard_error;
}

// Converts the DOCX to PDF and the PDF to text, so the readings are looked for as a word processor
// lays them out, not as the XML holds them.
TEST_F(RealPandocDocx, OpensInLibreOfficeWithTheReadings) {
  if (!on_path("soffice")) GTEST_SKIP() << "soffice (libreoffice-writer) is not installed";
  if (!on_path("pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  // A profile of its own keeps the run apart from the user's settings and from a LibreOffice
  // already open.
  const auto profile = "file://" + (dir / "lo-profile").string();
  const auto converted = run_process(
      "soffice", {"-env:UserInstallation=" + profile, "--headless", "--norestore", "--convert-to", "pdf", "--outdir",
                  dir.path().string(), out.string()},
      std::chrono::minutes(3));
  ASSERT_TRUE(converted.has_value()) << converted.error();
  ASSERT_TRUE(converted->exited_zero) << converted->standard_error;
  // The converter names its result after the input, so out.docx becomes out.pdf.
  const auto pdf = dir / "out.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf)) << converted->standard_error;

  // The "-" sends the text to standard output, which is read below.
  const auto text = run_process("pdftotext", {"-enc", "UTF-8", pdf.string(), "-"}, std::chrono::seconds(60), true);
  ASSERT_TRUE(text.has_value()) << text.error();
  ASSERT_TRUE(text->exited_zero) << text->standard_error;
  const auto& s = text->standard_output;
  for (const char* reading : {"とうきょう", "ひとびと", "よみ", "こう", "かんじ"}) {
    EXPECT_NE(s.find(reading), std::string::npos) << reading << " in:\n" << s;
  }
  // A bracket behind the base or a left-over bar would mean that the notation was not turned into
  // ruby.
  EXPECT_EQ(s.find("東京《"), std::string::npos) << s;
  EXPECT_EQ(s.find("｜"), std::string::npos) << s;
}

}  // namespace
