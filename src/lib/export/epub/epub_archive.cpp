/*
 * Builds a ZIP in memory through libzip. create ties an archive to a growable buffer source, add
 * queues entries whose bytes stay in contents_, and finish closes the archive, which does the
 * actual compression, and then reads the result out of the buffer. Failures come back as libzip's
 * message text.
 */
#include "export/epub/epub_archive.hpp"

namespace calvenor::epub {
namespace {

// Also releases the error's storage, so the text has to be copied out first.
std::string error_text(zip_error_t* error) {
  std::string text = zip_error_strerror(error);
  zip_error_fini(error);
  return text;
}

}  // namespace

std::expected<MemoryArchive, std::string> MemoryArchive::create() {
  zip_error_t error;
  zip_error_init(&error);
  std::unique_ptr<zip_source_t, SourceDeleter> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!buffer) return std::unexpected(error_text(&error));
  // The archive takes one reference and drops it on close; ours keeps the
  // written bytes readable after that.
  zip_source_keep(buffer.get());
  std::unique_ptr<zip_t, ArchiveDeleter> archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
  if (!archive) {
    zip_source_free(buffer.get());  // the reference the archive did not take
    return std::unexpected(error_text(&error));
  }
  return MemoryArchive(std::move(buffer), std::move(archive));
}

std::expected<void, std::string> MemoryArchive::add(std::string_view name, std::string bytes, Method method) {
  // libzip keeps a pointer to these bytes, and adding to the end of a deque does not move earlier
  // strings.
  const std::string& stored = contents_.emplace_back(std::move(bytes));
  zip_t* archive = archive_.get();
  zip_source_t* source = zip_source_buffer(archive, stored.data(), stored.size(), 0);
  if (!source) return std::unexpected(std::string(zip_strerror(archive)));
  // A string_view need not end in a null byte, which the C function requires.
  const std::string entry_name(name);
  const zip_int64_t index = zip_file_add(archive, entry_name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    // Ownership of the source passes to the archive only on success.
    zip_source_free(source);
    return std::unexpected(std::string(zip_strerror(archive)));
  }
  const zip_int32_t zip_method = method == Method::store ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  // Level 0 selects the method's default compression level.
  if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), zip_method, 0) != 0) {
    return std::unexpected(std::string(zip_strerror(archive)));
  }
  return {};
}

std::expected<std::string, std::string> MemoryArchive::finish() {
  zip_t* archive = archive_.get();
  // If closing fails the archive is not freed, so archive_ keeps it and its deleter discards it
  // later. The entry bytes may be cleared only after this call has read them.
  if (zip_close(archive) != 0) return std::unexpected(std::string(zip_strerror(archive)));
  archive_.release();  // closed and freed by zip_close
  contents_.clear();

  zip_source_t* buffer = buffer_.get();
  zip_stat_t stat;
  if (zip_source_stat(buffer, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) || zip_source_open(buffer) != 0) {
    return std::unexpected(std::string(zip_error_strerror(zip_source_error(buffer))));
  }
  std::string bytes(stat.size, '\0');
  const zip_int64_t read = zip_source_read(buffer, bytes.data(), bytes.size());
  zip_source_close(buffer);
  // A short read counts as failure too, so a truncated archive is not returned.
  if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
    return std::unexpected(std::string(zip_error_strerror(zip_source_error(buffer))));
  }
  return bytes;
}

}  // namespace calvenor::epub
