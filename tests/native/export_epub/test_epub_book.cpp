/*
 * Exports small books and checks the archive from the outside: entry order and compression, page
 * templates, package document, both tables of contents, cover type and the replacement of an
 * existing file. Most tests go through export_book, which writes the file and reads it back with
 * libzip, then pick an entry by name and search its text. XML is matched by exact strings and
 * regular expressions, so spacing and attribute order in the output count too.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include <gtest/gtest.h>
#include <zip.h>

#include "epub_archive_reader.hpp"
#include "epub_test_folder.hpp"
#include "export/epub/epub_export.hpp"

namespace calvenor {
namespace {

using testing::ArchiveEntry;
using testing::fixture;
using testing::read_archive;
using testing::read_bytes;
namespace fs = std::filesystem;

// The middle section holds only a space, a newline, an ideographic space and a no-break space. It
// gets no page but uses up number 2, so the tests expect page_1 and page_3.
const std::vector<EpubSection> kABlankB = {
    {"A", "<p>a</p>"}, {"blank", " \n\u3000\u00a0"}, {"B", "<p>b</p>"}};

class EpubBook : public testing::EpubTestFolder {
 protected:
  // Uses the same path on each call, so a second export in one test replaces the first book. A
  // success must carry a null value.
  std::vector<ArchiveEntry> export_book(const std::vector<EpubSection>& sections,
                                        const std::optional<std::string>& cover = std::nullopt,
                                        const std::string& title = "本", const std::string& author = "著者") {
    const std::string path = in_folder("book.epub");
    auto result = export_epub(path, title, author, cover, sections);
    EXPECT_TRUE(result.has_value()) << result.error();
    if (result) {
      EXPECT_TRUE(result->is_null());
    }
    return read_archive(path);
  }

  // A missing entry is recorded as a failure and read as empty text, so the test goes on. This
  // also lets a check for an empty entry prove that the entry exists.
  static std::string entry(const std::vector<ArchiveEntry>& entries, const std::string& name) {
    for (const auto& e : entries) {
      if (e.name == name) return e.bytes;
    }
    ADD_FAILURE() << "no entry " << name;
    return {};
  }

  // Every capture of `pattern` in `text`, in order.
  static std::vector<std::string> all(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    // Kept in a named variable because the iterators refer to it while they advance.
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it) {
      // Only the first group is collected, so a pattern needs one group around what it wants and
      // no other group before it.
      found.push_back((*it)[1].str());
    }
    return found;
  }
};

TEST_F(EpubBook, EntriesComeInOrderWithMimetypeStoredAndTheRestDeflated) {
  // Thirteen entries, with mimetype first and uncompressed, as the EPUB container format requires.
  // Without a cover just the image and its page go, which leaves eleven.
  const std::vector<std::string> with_cover = {
      "mimetype", "META-INF/container.xml", "META-INF/com.apple.ibooks.display-options.xml", "OEBPS/style.css",
      "OEBPS/images/cover.jpg", "OEBPS/cover.xhtml", "OEBPS/title_page.xhtml", "OEBPS/page_1.xhtml",
      "OEBPS/page_3.xhtml", "OEBPS/stylesheet.css", "OEBPS/content.opf", "OEBPS/toc.ncx", "OEBPS/nav.xhtml"};
  std::vector<std::string> without_cover = with_cover;
  std::erase(without_cover, "OEBPS/images/cover.jpg");
  std::erase(without_cover, "OEBPS/cover.xhtml");

  for (const bool cover : {true, false}) {
    SCOPED_TRACE(cover ? "with cover" : "without cover");
    const auto entries = export_book(kABlankB, cover ? std::optional(fixture("cover.png")) : std::nullopt);
    std::vector<std::string> names;
    for (const auto& e : entries) {
      names.push_back(e.name);
      EXPECT_EQ(e.method, e.name == "mimetype" ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << e.name;
    }
    EXPECT_EQ(names, cover ? with_cover : without_cover);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries[0].bytes, "application/epub+zip");
    // The file is present but empty; it is a different one from style.css.
    EXPECT_EQ(entry(entries, "OEBPS/stylesheet.css"), "");
  }
}

TEST_F(EpubBook, PagesAreTheFixedTemplatesWithTheTextInserted) {
  const std::string title = "Q&A <1>";
  const std::string author = "著者 & 訳者";
  const std::string chapter_title = "第一章 <ruby>霧<rt>きり</rt></ruby>";
  const std::string content = "<h1>第一章</h1>\n<p>　本文</p>";
  const auto entries = export_book({{chapter_title, content}}, fixture("cover.png"), title, author);

  // Each page is checked twice: against a fixture byte for byte, and by length as template bytes
  // plus inserted bytes. The title page has 273 + 2 * 17 + 19 = 326 bytes, as the escaped title
  // takes 17 and the escaped author 19. Page 1 has 236 + 41 + 35 = 312. A changed template
  // therefore needs both the fixture and the number updated.
  const struct {
    const char* entry;
    const char* expected;
    std::size_t fixed_bytes;
    std::size_t inserted_bytes;
  } pages[] = {
      {"OEBPS/style.css", "expected_style.css", 403, 0},
      {"OEBPS/cover.xhtml", "expected_cover.xhtml", 286, 0},
      // the title twice and the author, each escaped
      {"OEBPS/title_page.xhtml", "expected_title_page.xhtml", 273,
       2 * std::string("Q&amp;A &lt;1&gt;").size() + std::string("著者 &amp; 訳者").size()},
      // title and content unchanged
      {"OEBPS/page_1.xhtml", "expected_page_1.xhtml", 236, chapter_title.size() + content.size()},
  };
  for (const auto& page : pages) {
    const std::string bytes = entry(entries, page.entry);
    EXPECT_EQ(bytes, read_bytes(fixture(page.expected))) << page.entry;
    EXPECT_EQ(bytes.size(), page.fixed_bytes + page.inserted_bytes) << page.entry;
  }
  // The image is copied unchanged under a fixed name, even when it is a PNG.
  EXPECT_EQ(entry(entries, "OEBPS/images/cover.jpg"), read_bytes(fixture("cover.png")));
}

TEST_F(EpubBook, PackageDocumentListsTheBookInReadingOrder) {
  const auto entries = export_book(kABlankB, fixture("cover.png"), "Q&A <1>", "著者");
  const std::string opf = entry(entries, "OEBPS/content.opf");

  EXPECT_NE(opf.find(R"(version="2.0" unique-identifier="epub-id-1")"), std::string::npos);
  EXPECT_NE(opf.find("<dc:title>Q&amp;A &lt;1&gt;</dc:title>"), std::string::npos);
  EXPECT_NE(opf.find("<dc:language>ja</dc:language>"), std::string::npos);
  EXPECT_EQ(all(opf, R"(<dc:creator opf:role="aut">([^<]*)<)"), std::vector<std::string>{"著者"});
  EXPECT_NE(opf.find(R"(<meta name="cover" content="cover-image" />)"), std::string::npos);
  // These optional metadata elements must not appear at all, not even empty.
  for (const char* absent : {"dc:date", "dc:description", "dc:subject", "dc:rights"}) {
    EXPECT_EQ(opf.find(absent), std::string::npos) << absent;
  }

  // Nine items: the thirteen archive entries less mimetype, the two under META-INF and content.opf
  // itself. The raw string needs its x delimiter because the pattern contains a parenthesis
  // followed by a quote, which would end a plain one.
  EXPECT_EQ(all(opf, R"x(<item id="[^"]*" href="([^"]*)")x"),
            (std::vector<std::string>{"toc.ncx", "nav.xhtml", "style.css", "images/cover.jpg", "cover.xhtml",
                                      "title_page.xhtml", "page_1.xhtml", "page_3.xhtml", "stylesheet.css"}));
  EXPECT_NE(opf.find(R"(<item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml" />)"), std::string::npos);
  EXPECT_NE(opf.find(R"(<item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" />)"), std::string::npos);
  // The media type follows the source file, a PNG here, although the entry's name ends in .jpg.
  EXPECT_NE(opf.find(R"(<item id="cover-image" href="images/cover.jpg" media-type="image/png" />)"),
            std::string::npos);
  EXPECT_NE(opf.find(R"(<spine toc="ncx">)"), std::string::npos);
  // The spine names items by id, which is the file name with its dot turned into an underscore. It
  // holds just the pages, and the blank second section is missing here too.
  EXPECT_EQ(all(opf, R"x(<itemref idref="([^"]*)")x"),
            (std::vector<std::string>{"cover_xhtml", "title_page_xhtml", "page_1_xhtml", "page_3_xhtml"}));
  EXPECT_EQ(all(opf, R"(<reference (type="[^"]*" title="[^"]*" href="[^"]*"))"),
            (std::vector<std::string>{R"(type="toc" title="Table Of Contents" href="nav.xhtml")",
                                      R"(type="cover" title="表紙" href="cover.xhtml")",
                                      R"(type="title-page" title="扉" href="title_page.xhtml")",
                                      R"(type="text" title="A" href="page_1.xhtml")",
                                      R"(type="text" title="B" href="page_3.xhtml")"}));
}

TEST_F(EpubBook, WithoutCoverOrAuthorThoseEntriesAreLeftOut) {
  // An empty section list is accepted and gives a book with only the title page in its spine. An
  // empty author drops the creator element but leaves an empty paragraph on the title page.
  const auto entries = export_book({}, std::nullopt, "本", "");
  const std::string opf = entry(entries, "OEBPS/content.opf");
  EXPECT_EQ(opf.find("dc:creator"), std::string::npos);
  EXPECT_EQ(opf.find("cover-image"), std::string::npos);
  EXPECT_EQ(opf.find(R"(name="cover")"), std::string::npos);
  EXPECT_EQ(all(opf, R"x(<itemref idref="([^"]*)")x"), std::vector<std::string>{"title_page_xhtml"});
  EXPECT_NE(entry(entries, "OEBPS/title_page.xhtml").find("    <p></p>\n"), std::string::npos);
}

TEST_F(EpubBook, EachExportGetsANewRandomIdentifier) {
  // The form of a random UUID: the third group starts with version digit 4, and the fourth with 8,
  // 9, a or b for the variant.
  const std::regex urn("urn:uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 3; ++i) {
    const auto entries = export_book(kABlankB);
    const auto ids = all(entry(entries, "OEBPS/content.opf"), R"(<dc:identifier id="epub-id-1">([^<]*)<)");
    ASSERT_EQ(ids.size(), 1u);
    EXPECT_TRUE(std::regex_match(ids[0], urn)) << ids[0];
    // The NCX must repeat the package document's identifier exactly, so both have to be written
    // from one value per export.
    EXPECT_NE(entry(entries, "OEBPS/toc.ncx").find(R"(<meta name="dtb:uid" content=")" + ids[0] + "\""),
              std::string::npos);
    seen.insert(ids[0]);
  }
  // A set drops duplicates, so three members mean that no identifier came up twice.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(EpubBook, BlankSectionsAreLeftOutButKeepTheirNumbers) {
  // Covers empty content, ASCII white space, the ideographic space and the no-break space. The
  // last two take several bytes in UTF-8, so a check for ASCII spaces alone would miss them.
  const std::vector<EpubSection> sections = {
      {"one", "<p>1</p>"}, {"two", ""}, {"three", "\n  \n"}, {"four", "\u3000"}, {"five", "\u00a0"},
      {"", "<p>6</p>"}};  // a blank title does not skip
  const auto entries = export_book(sections);
  std::vector<std::string> pages;
  for (const auto& e : entries) {
    if (e.name.starts_with("OEBPS/page_")) pages.push_back(e.name);
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"OEBPS/page_1.xhtml", "OEBPS/page_6.xhtml"}));
}

TEST_F(EpubBook, TableOfContentsShowsNonEmptyTitlesAsPlainText) {
  const std::vector<EpubSection> sections = {
      {"<ruby>霧<rt>きり</rt></ruby>の港 &amp; 丘", "<p>1</p>"}, {"", "<p>2</p>"}, {"Q&amp;A &lt;1&gt;", "<p>3</p>"}};
  const auto entries = export_book(sections, fixture("cover.png"));
  const std::string ncx = entry(entries, "OEBPS/toc.ncx");
  const std::string nav = entry(entries, "OEBPS/nav.xhtml");
  // A label keeps the ruby's base text and drops its reading, and entities stay escaped once, not
  // twice. The untitled second section has no label.
  const std::vector<std::string> labels = {"表紙", "扉", "霧の港 &amp; 丘", "Q&amp;A &lt;1&gt;"};

  // Requiring the closing navLabel keeps the text inside docTitle out of the result.
  EXPECT_EQ(all(ncx, R"(<text>([^<]*)</text>\s*</navLabel>)"), labels);
  // Numbers run without gaps over the entries shown, so the third section's page_3.xhtml is
  // navPoint-4, after cover, title page and first section.
  EXPECT_EQ(all(ncx, R"(<navPoint (id="[^"]*" playOrder="[^"]*"))"),
            (std::vector<std::string>{R"(id="navPoint-1" playOrder="1")", R"(id="navPoint-2" playOrder="2")",
                                      R"(id="navPoint-3" playOrder="3")", R"(id="navPoint-4" playOrder="4")"}));
  EXPECT_EQ(all(ncx, R"x(<content src="([^"]*)")x"),
            (std::vector<std::string>{"cover.xhtml", "title_page.xhtml", "page_1.xhtml", "page_3.xhtml"}));
  EXPECT_NE(ncx.find(R"(<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1">)"), std::string::npos);
  EXPECT_NE(ncx.find("<docTitle>\n    <text>Table Of Contents</text>"), std::string::npos);

  EXPECT_EQ(all(nav, R"(<li><a href="[^"]*">([^<]*)</a></li>)"), labels);
  EXPECT_NE(nav.find(R"(<h1 id="toc-title">Table Of Contents</h1>)"), std::string::npos);
  EXPECT_NE(nav.find(R"(href="stylesheet.css")"), std::string::npos);

  // The untitled page still reads in order and has its guide reference.
  const std::string opf = entry(entries, "OEBPS/content.opf");
  EXPECT_NE(opf.find(R"(<itemref idref="page_2_xhtml" />)"), std::string::npos);
  EXPECT_NE(opf.find(R"(<reference type="text" title="" href="page_2.xhtml" />)"), std::string::npos);
  // The chapter page keeps its title as given.
  EXPECT_NE(entry(entries, "OEBPS/page_3.xhtml").find("<title>Q&amp;A &lt;1&gt;</title>"), std::string::npos);
}

// Only a png extension in any case gives image/png; other extensions, or none, give image/jpeg.
// Each file holds the same PNG bytes, so the type must come from the name and not from the
// content.
TEST_F(EpubBook, CoverMediaTypeFollowsTheLowerCasedExtension) {
  const struct {
    const char* file;
    const char* media_type;
  } cases[] = {{"cover.PNG", "image/png"},   {"cover.Png", "image/png"},   {"cover.png", "image/png"},
               {"cover.jpg", "image/jpeg"},  {"cover.jpeg", "image/jpeg"}, {"cover.gif", "image/jpeg"},
               {"cover.webp", "image/jpeg"}, {"cover", "image/jpeg"}};
  const std::string image = read_bytes(fixture("cover.png"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string cover = in_folder(c.file);
    fs::copy_file(fixture("cover.png"), cover, fs::copy_options::overwrite_existing);
    const auto entries = export_book({}, cover);
    EXPECT_EQ(entry(entries, "OEBPS/images/cover.jpg"), image);
    EXPECT_NE(entry(entries, "OEBPS/content.opf")
                  .find(std::string(R"(<item id="cover-image" href="images/cover.jpg" media-type=")") + c.media_type),
              std::string::npos);
  }
}

// Exports through a link to an existing book: the link must survive, and the file behind it must
// get the new content with its old mode.
TEST_F(EpubBook, ReplacingABookKeepsItsPermissionsAndSymbolicLink) {
  const std::string real = in_folder("real.epub");
  const std::string link = in_folder("link.epub");
  { std::ofstream(real) << "old"; }
  ::chmod(real.c_str(), 0640);
  fs::create_symlink(real, link);

  ASSERT_TRUE(export_epub(link, "本", "著者", std::nullopt, kABlankB).has_value());
  EXPECT_TRUE(fs::is_symlink(link));
  // kABlankB without a cover gives eleven entries, while the old content was no ZIP at all.
  EXPECT_EQ(read_archive(real).size(), 11u);  // the new book
  struct stat st;
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Counts the book and its link; a temporary file left in the folder would make it three.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);  // no leftovers
}

}  // namespace
}  // namespace calvenor
