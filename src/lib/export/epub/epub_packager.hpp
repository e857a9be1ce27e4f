#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "export/epub/epub_archive.hpp"
#include "export/epub/epub_book.hpp"

namespace calvenor::epub {

// Builds an EPUB 2.0.1 book in memory: the command adds its files in reading
// order, then generate() writes the package document, the NCX and the
// navigation page and hands back the archive's bytes. Every error is the
// packager's message text.
class Packager {
 public:
  // Starts the archive with "mimetype" and the META-INF files.
  static std::expected<Packager, std::string> create();

  // "author" adds a creator unless the value is empty; "title" and "lang"
  // replace the title and the language.
  std::expected<void, std::string> set_metadata(std::string_view key, std::string_view value);

  // A file of the manifest outside the spine.
  std::expected<void, std::string> add_resource(std::string_view name, std::string bytes, std::string_view media_type);

  // Copies the image from the open file descriptor (the caller closes it).
  std::expected<void, std::string> add_cover_image(std::string_view name, int fd, std::string_view media_type);

  // An XHTML document appended to the spine; `title` is plain text.
  std::expected<void, std::string> add_content(std::string_view name, std::string bytes, std::string_view title,
                                               std::string_view guide_kind);

  // Finishes the book. The packager takes nothing afterwards.
  std::expected<std::string, std::string> generate();

 private:
  explicit Packager(MemoryArchive archive) : archive_(std::move(archive)) {}

  std::expected<void, std::string> write_entry(std::string_view name, std::string bytes);
  void list(std::string id, std::string_view name, std::string_view media_type);

  MemoryArchive archive_;
  BookDescription book_;
};

}  // namespace calvenor::epub
