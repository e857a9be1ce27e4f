/*
 * Opens a finished book with libzip and loads each entry fully into memory, so that tests can
 * check names, order, compression and bytes. Problems are reported as failures of the running
 * test.
 */
#include "epub_archive_reader.hpp"

#include <fstream>
#include <iterator>
#include <memory>

#include <gtest/gtest.h>
#include <zip.h>

namespace calvenor::testing {

std::vector<ArchiveEntry> read_archive(const std::string& path) {
  int error = 0;
  // ZIP_CHECKCONS makes libzip test the archive's structure more strictly. zip_discard closes
  // without writing anything back.
  std::unique_ptr<zip_t, decltype(&zip_discard)> archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error),
                                                          &zip_discard);
  // EXPECT is used because ASSERT needs a function returning void; the return below stops the work
  // instead.
  EXPECT_NE(archive, nullptr) << path << " is no readable ZIP (libzip error " << error << ")";
  if (!archive) return {};
  std::vector<ArchiveEntry> entries;
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    EXPECT_EQ(zip_stat_index(archive.get(), static_cast<zip_uint64_t>(i), 0, &stat), 0);
    // The buffer gets the uncompressed size up front, so a short read or an error shows as a count
    // that differs from it.
    ArchiveEntry entry{stat.name, stat.comp_method, std::string(stat.size, '\0')};
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(zip_fopen_index(archive.get(), static_cast<zip_uint64_t>(i), 0),
                                                             &zip_fclose);
    EXPECT_NE(file, nullptr) << entry.name;
    if (file) {
      EXPECT_EQ(zip_fread(file.get(), entry.bytes.data(), entry.bytes.size()),
                static_cast<zip_int64_t>(entry.bytes.size()))
          << entry.name;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace calvenor::testing
