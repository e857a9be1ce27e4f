/*
 * Copies a DOCX package entry by entry into a second ZIP built in memory, passing only the main
 * document through rewrite_document_xml. Each entry is unpacked, kept in a deque and queued on the
 * target archive; closing the target compresses everything into a buffer source. That buffer is
 * then read back and replaces the file at the path. Any error returns before the replacement, and
 * the owning pointers release the libzip handles.
 */
#include "export/docx/docx_ruby.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

#include <cerrno>
#include <deque>
#include <memory>

#include "export/docx/docx_ruby_markup.hpp"
#include "framework/posix/os_error.hpp"
#include "framework/posix/safe_replace.hpp"
#include "framework/posix/unique_fd.hpp"

namespace calvenor::pandoc {

namespace {

// Discarding drops an archive without writing it, which suits the source, which is only read, and
// a target abandoned on an error path.
struct ArchiveDiscard {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct SourceFree {
  void operator()(zip_source_t* s) const { zip_source_free(s); }
};
struct EntryClose {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDiscard>;
using Source = std::unique_ptr<zip_source_t, SourceFree>;
using Entry = std::unique_ptr<zip_file_t, EntryClose>;

constexpr std::string_view main_document = "word/document.xml";

std::string code_text(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

std::expected<std::string, std::string> read_entry(zip_file_t* entry, zip_uint64_t size_hint) {
  std::string data;
  // The size only saves reallocations; the loop reads until libzip reports the end, so a hint of 0
  // works too.
  data.reserve(size_hint);
  char buffer[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(entry, buffer, sizeof buffer);
    if (n < 0) return std::unexpected(std::string(zip_error_strerror(zip_file_get_error(entry))));
    if (n == 0) return data;  // the CRC was checked on reaching the end
    data.append(buffer, static_cast<std::size_t>(n));
  }
}

zip_uint32_t permission_bits(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t system = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX) {
    // Unix hosts keep the file mode in the upper 16 bits: 0x81A40000 gives 0100644, and the mask
    // leaves 0644. A mode of zero counts as absent and takes the default below.
    const zip_uint32_t mode = attributes >> 16;
    if (mode != 0) return mode & 0777;
  }
  return 0644;
}

// Must run after the target archive has been closed, since only then does the buffer hold the
// finished package. A read that returns fewer bytes than the reported size is an error.
std::expected<std::string, std::string> take_buffer(zip_source_t* source) {
  zip_stat_t st;
  if (zip_source_open(source) < 0) return std::unexpected(std::string(zip_error_strerror(zip_source_error(source))));
  std::string bytes;
  if (zip_source_stat(source, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) bytes.resize(st.size);
  const zip_int64_t n = zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  if (n < 0 || static_cast<zip_uint64_t>(n) != bytes.size())
    return std::unexpected(std::string(zip_error_strerror(zip_source_error(source))));
  return bytes;
}

}  // namespace

std::expected<void, std::string> apply_docx_ruby(const std::string& path) {
  // Opened here first so that a missing or unreadable file gets the system's text.
  fw::posix::unique_fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return std::unexpected(fw::posix::os_error_text(errno));
  int error_code = 0;
  // When this fails the descriptor is still ours and fd closes it; ownership passes to the archive
  // only on success, hence the release after the check.
  Archive source(zip_fdopen(fd.get(), 0, &error_code));
  if (!source) return std::unexpected(code_text(error_code));
  (void)fd.release();  // the archive owns it now

  zip_error_t error;
  zip_error_init(&error);
  Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
  if (!buffer) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return std::unexpected(text);
  }
  Archive target(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
  if (!target) {
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return std::unexpected(text);
  }
  zip_error_fini(&error);
  // The archive took over the first reference when it opened and drops it on close. This second
  // one belongs to the buffer pointer and keeps the written bytes alive for take_buffer.
  zip_source_keep(buffer.get());  // read back after the archive is finished

  // A deque leaves its existing elements in place when it grows at the end. A vector could move
  // the strings, and with them the short ones stored inside the string objects, leaving queued
  // sources with dangling pointers.
  std::deque<std::string> contents;  // must outlive the writer's sources
  const zip_int64_t count = zip_get_num_entries(source.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    Entry entry(zip_fopen_index(source.get(), index, 0));
    if (!entry) return std::unexpected(std::string(zip_strerror(source.get())));
    zip_stat_t st;
    // The raw flag returns the name bytes as stored, without conversion, and zip_file_add below is
    // left to guess their encoding.
    if (zip_stat_index(source.get(), index, ZIP_FL_ENC_RAW, &st) != 0)
      return std::unexpected(std::string(zip_strerror(source.get())));

    // The writer must be able to compress with the entry's method; that is
    // known before any of its data is read.
    if (!zip_compression_method_supported(st.comp_method, 1)) return std::unexpected(code_text(ZIP_ER_COMPNOTSUPP));

    auto bytes = read_entry(entry.get(), st.valid & ZIP_STAT_SIZE ? st.size : 0);
    if (!bytes) return std::unexpected(bytes.error());
    if (std::string_view(st.name) == main_document) {
      auto rewritten = rewrite_document_xml(*bytes);
      if (!rewritten) return std::unexpected(rewritten.error());
      *bytes = std::move(*rewritten);
    }
    contents.push_back(std::move(*bytes));

    // The last argument, 0, tells libzip not to free the bytes, which stay owned by the deque.
    zip_source_t* data = zip_source_buffer(target.get(), contents.back().data(), contents.back().size(), 0);
    if (!data) return std::unexpected(std::string(zip_strerror(target.get())));
    const zip_int64_t added = zip_file_add(target.get(), st.name, data, ZIP_FL_ENC_GUESS);
    if (added < 0) {
      // zip_file_add takes over the source only when it succeeds, so a failed call leaves it to be
      // freed here.
      zip_source_free(data);
      return std::unexpected(std::string(zip_strerror(target.get())));
    }
    const auto new_index = static_cast<zip_uint64_t>(added);
    // Level 6 applies to deflate alone; 0 asks for the default of the entry's own method.
    const zip_uint32_t level = st.comp_method == ZIP_CM_DEFLATE ? 6 : 0;
    if (zip_set_file_compression(target.get(), new_index, st.comp_method, level) != 0 ||
        zip_file_set_external_attributes(target.get(), new_index, 0, ZIP_OPSYS_UNIX,
                                         (S_IFREG | permission_bits(source.get(), index)) << 16) != 0)
      return std::unexpected(std::string(zip_strerror(target.get())));
  }

  // The queued entries are compressed and written here, so contents must still be alive. Success
  // frees the archive, and the pointer is released to prevent a second disposal; after a failure
  // the archive still exists and the deleter discards it.
  if (zip_close(target.get()) != 0) return std::unexpected(std::string(zip_strerror(target.get())));
  (void)target.release();
  auto bytes = take_buffer(buffer.get());
  if (!bytes) return std::unexpected(bytes.error());
  // The old package stays whole until the new one is on disk, and keeps its
  // permissions.
  return fw::posix::replace_file(path, *bytes);
}

}  // namespace calvenor::pandoc
