#pragma once

#include <deque>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include <zip.h>

namespace calvenor::epub {

// A ZIP archive built in memory. Entries keep the order in which they are
// added; the bytes are compressed when the archive is finished.
class MemoryArchive {
 public:
  enum class Method { store, deflate };

  static std::expected<MemoryArchive, std::string> create();

  // Adds an entry holding a copy of the bytes; the error is libzip's message.
  std::expected<void, std::string> add(std::string_view name, std::string bytes, Method method);

  // Writes the central directory and hands back the archive's bytes. The
  // archive takes no entries afterwards.
  std::expected<std::string, std::string> finish();

 private:
  struct SourceDeleter {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
  };
  struct ArchiveDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
  };

  MemoryArchive(std::unique_ptr<zip_source_t, SourceDeleter> buffer, std::unique_ptr<zip_t, ArchiveDeleter> archive)
      : buffer_(std::move(buffer)), archive_(std::move(archive)) {}

  std::unique_ptr<zip_source_t, SourceDeleter> buffer_;  // the archive's own bytes
  std::unique_ptr<zip_t, ArchiveDeleter> archive_;
  std::deque<std::string> contents_;  // libzip reads entry bytes only when finishing
};

}  // namespace calvenor::epub
