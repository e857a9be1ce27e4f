/*
 * Collects a book in an in-memory archive and keeps a BookDescription in step with it. create()
 * lays down the fixed entries, the add functions store a file and then record it, and generate()
 * turns the record into the package and navigation documents. These come last because they
 * describe what was added before. Archive errors are returned as text, those for a single entry
 * with the entry's path.
 */
#include "export/epub/epub_packager.hpp"

#include <unistd.h>

#include <cerrno>

#include "framework/posix/os_error.hpp"
#include "export/epub/epub_package_documents.hpp"
#include "export/epub/epub_uuid.hpp"

namespace calvenor::epub {
namespace {

std::string entry_path(std::string_view name) { return "OEBPS/" + std::string(name); }

std::string write_failure(std::string_view path, std::string_view reason) {
  return "could not write file '" + std::string(path) + "' in epub: " + std::string(reason);
}

// A manifest id from a file name: "page_1.xhtml" gives "page_1_xhtml".
std::string id_for(std::string_view name) {
  std::string id;
  for (char c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    id += keep ? c : '_';
  }
  // XML ids may not start with a digit or a hyphen, so "1.png" becomes "id_1_png". An empty name
  // gives "id_".
  if (id.empty() || !((id[0] >= 'a' && id[0] <= 'z') || (id[0] >= 'A' && id[0] <= 'Z') || id[0] == '_')) {
    id.insert(0, "id_");
  }
  return id;
}

// Reads from the descriptor's current position to the end of the file. A read interrupted by a
// signal is repeated, and another error drops what was read so far.
std::expected<std::string, std::string> read_all(int fd) {
  std::string bytes;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(fw::posix::os_error_text(errno));
    }
    if (got == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
}

}  // namespace

std::expected<Packager, std::string> Packager::create() {
  auto archive = MemoryArchive::create();
  if (!archive) return std::unexpected("error creating zip file: " + archive.error());
  // The EPUB container format wants this entry first in the archive and uncompressed, so it is
  // added before the others and with the store method.
  if (auto r = archive->add("mimetype", "application/epub+zip", MemoryArchive::Method::store); !r) {
    return std::unexpected(write_failure("mimetype", r.error()));
  }
  Packager packager(std::move(*archive));
  // Stands until set_metadata() is called with "lang".
  packager.book_.language = "en";
  auto identifier = random_uuid();
  if (!identifier) return std::unexpected("could not create the book identifier: " + identifier.error());
  packager.book_.identifier = "urn:uuid:" + *identifier;

  const std::pair<std::string_view, std::string> meta_files[] = {
      {"META-INF/container.xml", container_xml()},
      {"META-INF/com.apple.ibooks.display-options.xml", display_options_xml()},
  };
  for (const auto& [name, bytes] : meta_files) {
    if (auto r = packager.archive_.add(name, bytes, MemoryArchive::Method::deflate); !r) {
      return std::unexpected(write_failure(name, r.error()));
    }
  }
  return packager;
}

std::expected<void, std::string> Packager::set_metadata(std::string_view key, std::string_view value) {
  if (key == "author") {
    // Authors accumulate over repeated calls, whereas a second title or language overwrites the
    // first.
    if (!value.empty()) book_.creators.emplace_back(value);
  } else if (key == "title") {
    book_.title = value;
  } else if (key == "lang") {
    book_.language = value;
  } else {
    return std::unexpected("invalid metadata '" + std::string(key) + "'");
  }
  return {};
}

// Stores the bytes under OEBPS/ but does not touch the manifest; callers that want the file listed
// call list() themselves.
std::expected<void, std::string> Packager::write_entry(std::string_view name, std::string bytes) {
  const std::string path = entry_path(name);
  if (auto r = archive_.add(path, std::move(bytes), MemoryArchive::Method::deflate); !r) {
    return std::unexpected(write_failure(path, r.error()));
  }
  return {};
}

void Packager::list(std::string id, std::string_view name, std::string_view media_type) {
  book_.manifest.push_back({std::move(id), std::string(name), std::string(media_type)});
}

std::expected<void, std::string> Packager::add_resource(std::string_view name, std::string bytes,
                                                        std::string_view media_type) {
  // Storing comes before listing, so a file that could not be stored never appears in the
  // manifest.
  if (auto r = write_entry(name, std::move(bytes)); !r) return r;
  list(id_for(name), name, media_type);
  return {};
}

std::expected<void, std::string> Packager::add_cover_image(std::string_view name, int fd, std::string_view media_type) {
  auto bytes = read_all(fd);
  if (!bytes) return std::unexpected(write_failure(entry_path(name), bytes.error()));
  if (auto r = write_entry(name, std::move(*bytes)); !r) return r;
  // The fixed id replaces the one id_for() would give, because the cover entry in the package
  // document's metadata refers to "cover-image".
  list("cover-image", name, media_type);
  book_.has_cover = true;
  return {};
}

std::expected<void, std::string> Packager::add_content(std::string_view name, std::string bytes,
                                                       std::string_view title, std::string_view guide_kind) {
  if (auto r = write_entry(name, std::move(bytes)); !r) return r;
  // The manifest and the spine receive the same id, which lets the spine's idref find its item.
  std::string id = id_for(name);
  list(id, name, "application/xhtml+xml");
  book_.spine.push_back({std::move(id), std::string(name), std::string(title), std::string(guide_kind)});
  return {};
}

std::expected<std::string, std::string> Packager::generate() {
  // An empty file that the navigation page links to. It must be added before the documents below
  // are built, or the manifest in content.opf would lack it.
  if (auto r = add_resource("stylesheet.css", "", "text/css"); !r) return std::unexpected(r.error());
  const std::pair<std::string_view, std::string> documents[] = {
      {"content.opf", package_document(book_)},
      {"toc.ncx", ncx_document(book_)},
      {"nav.xhtml", nav_document(book_)},
  };
  for (const auto& [name, bytes] : documents) {
    // Uses write_entry() and not add_resource(): package_document() already names toc.ncx and
    // nav.xhtml itself, and content.opf does not list itself.
    if (auto r = write_entry(name, bytes); !r) return std::unexpected(r.error());
  }
  auto bytes = archive_.finish();
  if (!bytes) return std::unexpected("error writing zip file: " + bytes.error());
  return bytes;
}

}  // namespace calvenor::epub
