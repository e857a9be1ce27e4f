/*
 * Runs an EPUB export from start to finish. A Packager is created, assemble() fills it in reading
 * order, and after that a PendingFile is opened for the target path and receives the generated
 * bytes. Pages are appended to the spine as they are added, so the order of the add_content calls
 * is the page order of the book. The first error ends the export and is returned as text.
 */
#include "export/epub/epub_export.hpp"

#include <fcntl.h>

#include <cerrno>

#include "export/epub/epub_errors.hpp"
#include "framework/posix/io.hpp"
#include "framework/posix/os_error.hpp"
#include "export/epub/epub_output_file.hpp"
#include "export/epub/epub_packager.hpp"
#include "export/epub/epub_pages.hpp"
#include "export/epub/epub_text.hpp"

namespace calvenor {
namespace {

using namespace epub;

std::expected<void, std::string> add_cover(Packager& packager, const std::string& cover_path) {
  // The type comes from the file name alone: "a.PNG" is declared image/png, and a name with
  // another ending image/jpeg.
  const std::string_view media_type = has_png_extension(cover_path) ? "image/png" : "image/jpeg";
  if (auto ok = fw::posix::check_path(cover_path); !ok) return std::unexpected("Failed to open cover image: " + ok.error());
  const fw::posix::unique_fd image(::open(cover_path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!image) return std::unexpected("Failed to open cover image: " + fw::posix::os_error_text(errno));
  // The entry name is fixed because the cover page's markup refers to images/cover.jpg. The
  // manifest's media type tells readers the real format.
  if (auto r = packager.add_cover_image("images/cover.jpg", image.get(), media_type); !r) {
    return std::unexpected(cover_image_error_message(r.error()));
  }
  return packager.add_content("cover.xhtml", std::string(cover_page()), "表紙", "cover");
}

std::expected<void, std::string> assemble(Packager& packager, const std::string& title, const std::string& author,
                                                 const std::optional<std::string>& cover_path,
                                                 const std::vector<EpubSection>& sections) {
  // An empty author is accepted here and simply yields no creator. "lang" replaces the packager's
  // default of "en".
  for (auto [key, value] : {std::pair<std::string_view, std::string_view>{"author", author}, {"title", title},
                            {"lang", "ja"}}) {
    if (auto r = packager.set_metadata(key, value); !r) return std::unexpected(r.error());
  }
  if (auto r = packager.add_resource("style.css", std::string(book_stylesheet()), "text/css"); !r) {
    return std::unexpected(r.error());
  }
  // The cover must be added before the title page to come first in the spine.
  if (cover_path) {
    if (auto r = add_cover(packager, *cover_path); !r) return std::unexpected(r.error());
  }
  if (auto r = packager.add_content("title_page.xhtml", title_page(title, author), "扉", "title-page"); !r) {
    return std::unexpected(r.error());
  }
  // A blank section is left out but keeps its number, so page names follow
  // the positions in `sections`.
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const EpubSection& section = sections[i];
    if (is_blank(section.content)) continue;
    // With three sections and the second one blank, the book holds page_1.xhtml and page_3.xhtml.
    const std::string name = "page_" + std::to_string(i + 1) + ".xhtml";
    // The table of contents shows the title as a reader would, not its markup.
    if (auto r = packager.add_content(name, chapter_page(section.title, section.content),
                                      markup_to_plain_text(section.title), "text");
        !r) {
      return std::unexpected(r.error());
    }
  }
  return {};
}

}  // namespace

std::expected<nlohmann::json, std::string> export_epub(const std::string& path, const std::string& title,
                                                       const std::string& author,
                                                       const std::optional<std::string>& cover_path,
                                                       const std::vector<EpubSection>& sections) {
  auto packager = Packager::create();
  if (!packager) return std::unexpected(packager.error());
  if (auto r = assemble(*packager, title, author, cover_path, sections); !r) return std::unexpected(r.error());

  // The file is touched only once the whole book has been assembled.
  auto file = PendingFile::create(path);
  if (!file) return std::unexpected(file.error());
  // Failures from here on return before commit(), the step that puts a new regular file in place.
  auto book = packager->generate();
  if (!book) return std::unexpected(book.error());
  if (auto r = file->write_all(*book); !r) return std::unexpected(r.error());
  if (auto r = file->commit(); !r) return std::unexpected(r.error());
  return nullptr;
}

}  // namespace calvenor
