/*
 * Writes the XML files that tell a reading system how the book is put together. Two are constant;
 * the package document, the NCX and the navigation page are built from one BookDescription by
 * appending to a string. They depend on each other through ids and file names, which must agree
 * across the functions here and with the names the packager uses for its entries. Values from the
 * book pass through text() or attr() before they enter the markup.
 */
#include "export/epub/epub_package_documents.hpp"

#include "export/epub/epub_text.hpp"

namespace calvenor::epub {
namespace {

constexpr std::string_view kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Escapes the double quote as well, because the values stand between double quotes.
std::string attr(std::string_view value) { return escape_xml_attribute(value); }
std::string text(std::string_view value) { return escape_xml_text(value); }

}  // namespace

// Reading systems start here to find the package document, so full-path must match the entry that
// Packager::generate() writes.
std::string container_xml() {
  std::string out(kXmlDeclaration);
  out +=
      "<container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n"
      "  <rootfiles>\n"
      "    <rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\" />\n"
      "  </rootfiles>\n"
      "</container>\n";
  return out;
}

std::string display_options_xml() {
  std::string out(kXmlDeclaration);
  out +=
      "<display_options>\n"
      "  <platform name=\"*\">\n"
      "    <option name=\"specified-fonts\">true</option>\n"
      "  </platform>\n"
      "</display_options>\n";
  return out;
}

// unique-identifier names the id of the dc:identifier element below; the two must stay equal.
std::string package_document(const BookDescription& book) {
  std::string out(kXmlDeclaration);
  out += "<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" unique-identifier=\"epub-id-1\">\n";
  out += "  <metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:opf=\"http://www.idpf.org/2007/opf\">\n";
  out += "    <dc:identifier id=\"epub-id-1\">" + text(book.identifier) + "</dc:identifier>\n";
  out += "    <dc:title>" + text(book.title) + "</dc:title>\n";
  out += "    <dc:language>" + text(book.language) + "</dc:language>\n";
  // Without creators the element is left out altogether.
  for (const auto& creator : book.creators) {
    out += "    <dc:creator opf:role=\"aut\">" + text(creator) + "</dc:creator>\n";
  }
  // The content value is a manifest id, the one Packager::add_cover_image() gives to the image.
  if (book.has_cover) out += "    <meta name=\"cover\" content=\"cover-image\" />\n";
  out += "  </metadata>\n";

  out += "  <manifest>\n";
  // These two are written out here because the packager stores them without listing them in
  // book.manifest.
  out += "    <item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\" />\n";
  out += "    <item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" />\n";
  for (const auto& item : book.manifest) {
    out += "    <item id=\"" + attr(item.id) + "\" href=\"" + attr(item.href) + "\" media-type=\"" +
           attr(item.media_type) + "\" />\n";
  }
  out += "  </manifest>\n";

  // The toc attribute refers to the manifest id of toc.ncx above.
  out += "  <spine toc=\"ncx\">\n";
  // An idref must name a manifest item. Packager::add_content() puts the same id into both lists.
  for (const auto& doc : book.spine) out += "    <itemref idref=\"" + attr(doc.id) + "\" />\n";
  out += "  </spine>\n";

  out += "  <guide>\n";
  // kTocName goes in unescaped, which holds as long as it contains no markup characters.
  out += "    <reference type=\"toc\" title=\"" + std::string(kTocName) + "\" href=\"nav.xhtml\" />\n";
  for (const auto& doc : book.spine) {
    if (doc.guide_kind.empty()) continue;
    out += "    <reference type=\"" + attr(doc.guide_kind) + "\" title=\"" + attr(doc.title) + "\" href=\"" +
           attr(doc.href) + "\" />\n";
  }
  out += "  </guide>\n";
  out += "</package>\n";
  return out;
}

// dtb:uid repeats the identifier of the package document, which ties the two files together. The
// depth is 1 because the navPoints are written as one flat list.
std::string ncx_document(const BookDescription& book) {
  std::string out(kXmlDeclaration);
  out += "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\">\n";
  out += "  <head>\n";
  out += "    <meta name=\"dtb:uid\" content=\"" + attr(book.identifier) + "\" />\n";
  out += "    <meta name=\"dtb:depth\" content=\"1\" />\n";
  out += "    <meta name=\"dtb:totalPageCount\" content=\"0\" />\n";
  out += "    <meta name=\"dtb:maxPageNumber\" content=\"0\" />\n";
  out += "  </head>\n";
  out += "  <docTitle>\n    <text>" + std::string(kTocName) + "</text>\n  </docTitle>\n";
  out += "  <navMap>\n";
  int number = 0;
  for (const auto& doc : book.spine) {
    if (doc.title.empty()) continue;
    // The number counts titled documents, not spine positions, so ids and play order have no gaps.
    // If the second of three documents has no title, the first and third become navPoint-1 and
    // navPoint-2.
    const std::string n = std::to_string(++number);
    out += "    <navPoint id=\"navPoint-" + n + "\" playOrder=\"" + n + "\">\n";
    out += "      <navLabel>\n        <text>" + text(doc.title) + "</text>\n      </navLabel>\n";
    out += "      <content src=\"" + attr(doc.href) + "\" />\n";
    out += "    </navPoint>\n";
  }
  out += "  </navMap>\n";
  out += "</ncx>\n";
  return out;
}

// The page lies beside the content documents in OEBPS, so their hrefs work as links unchanged. It
// links stylesheet.css, which Packager::generate() adds, and not the style.css of the book's own
// pages.
std::string nav_document(const BookDescription& book) {
  std::string out(kXmlDeclaration);
  out +=
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\">\n"
      "<head>\n"
      "<title>" + std::string(kTocName) + "</title>\n"
      "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n"
      "<meta name=\"generator\" content=\"Calvenor 2\" />\n"
      "<link rel=\"stylesheet\" type=\"text/css\" href=\"stylesheet.css\" />\n"
      "</head>\n"
      "<body>\n"
      "<div id=\"toc\">\n"
      "<h1 id=\"toc-title\">" + std::string(kTocName) + "</h1>\n"
      "<ol>\n";
  for (const auto& doc : book.spine) {
    // The same test as in ncx_document(), so both tables of contents show the same entries.
    if (doc.title.empty()) continue;
    out += "<li><a href=\"" + attr(doc.href) + "\">" + text(doc.title) + "</a></li>\n";
  }
  out += "</ol>\n</div>\n</body>\n</html>\n";
  return out;
}

}  // namespace calvenor::epub
