/*
 * Holds the stylesheet and the XHTML pages of the book as constant text. The cover page is
 * complete as it stands, while the title and chapter pages are joined from fixed pieces with the
 * caller's strings in between. The two differ in escaping: title_page() takes plain text and
 * escapes it, chapter_page() takes markup and leaves it alone.
 */
#include "export/epub/epub_pages.hpp"

#include "export/epub/epub_text.hpp"

namespace calvenor::epub {
namespace {

// Macros rather than constants, because the compiler joins only adjacent string literals into one.
#define CALVENOR_XHTML_HEAD \
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" \
  "<!DOCTYPE html>\n"
#define CALVENOR_STYLE_LINK "<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\" />\n"

// The cover and title-page classes are used by the pages below, so a renamed class must change in
// both places.
constexpr std::string_view kStylesheet =
    "\n"
    "        body { font-family: serif; line-height: 1.8; margin: 0; padding: 0; }\n"
    "        p { margin: 0; }\n"
    "        h1, h2, h3 { margin-bottom: 1em; } \n"
    "        img { max-width: 100%; height: auto; display: block; margin: 0 auto; }\n"
    "        .cover { height: 100%; width: 100%; display: flex; align-items: center; justify-content: center; }\n"
    "        .title-page { text-align: center; margin-top: 30%; }\n"
    "        ";

// The image path must match the name add_cover() stores the image under.
constexpr std::string_view kCoverPage =
    CALVENOR_XHTML_HEAD
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
    "<head>\n"
    "<title>Cover</title>\n"
    CALVENOR_STYLE_LINK
    "</head>\n"
    "<body>\n"
    "  <div class=\"cover\"><img src=\"images/cover.jpg\" alt=\"Cover\" /></div>\n"
    "</body>\n"
    "</html>";

constexpr std::string_view kTitlePageStart =
    CALVENOR_XHTML_HEAD
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
    "<head>\n"
    "<title>";
constexpr std::string_view kTitlePageAfterTitle =
    "</title>\n"
    CALVENOR_STYLE_LINK
    "</head>\n"
    "<body>\n"
    "  <div class=\"title-page\">\n"
    "    <h1>";
constexpr std::string_view kTitlePageAfterHeading = "</h1>\n    <p>";
constexpr std::string_view kTitlePageEnd =
    "</p>\n"
    "  </div>\n"
    "</body>\n"
    "</html>";

constexpr std::string_view kChapterStart =
    CALVENOR_XHTML_HEAD
    "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"ja\" lang=\"ja\">\n"
    "<head>\n"
    "<title>";
constexpr std::string_view kChapterAfterTitle =
    "</title>\n"
    CALVENOR_STYLE_LINK
    "</head>\n"
    "<body>\n";
constexpr std::string_view kChapterEnd = "\n</body>\n</html>";

#undef CALVENOR_XHTML_HEAD
#undef CALVENOR_STYLE_LINK

}  // namespace

// The view points at a literal, so it stays valid for the whole run of the program.
std::string_view book_stylesheet() { return kStylesheet; }

std::string_view cover_page() { return kCoverPage; }

std::string title_page(std::string_view book_title, std::string_view author) {
  const std::string title = escape_xml_text(book_title);
  std::string page;
  // The title goes in twice, in its escaped length. Doubling the author's length leaves room for
  // escapes; it is an estimate, and the string grows by itself if "&" turning into "&amp;" needs
  // more.
  page.reserve(kTitlePageStart.size() + kTitlePageAfterTitle.size() + kTitlePageAfterHeading.size() +
               kTitlePageEnd.size() + 2 * title.size() + author.size() * 2);
  page += kTitlePageStart;
  page += title;
  page += kTitlePageAfterTitle;
  page += title;
  page += kTitlePageAfterHeading;
  page += escape_xml_text(author);
  page += kTitlePageEnd;
  return page;
}

// Escaping here would spoil markup that is already escaped: "A &amp; B" would become "A &amp;amp;
// B". The caller must therefore pass well-formed XHTML.
std::string chapter_page(std::string_view title, std::string_view content) {
  std::string page;
  // This sum is exact, as nothing is changed on insertion.
  page.reserve(kChapterStart.size() + kChapterAfterTitle.size() + kChapterEnd.size() + title.size() +
               content.size());
  page += kChapterStart;
  page += title;
  page += kChapterAfterTitle;
  page += content;
  page += kChapterEnd;
  return page;
}

}  // namespace calvenor::epub
