/*
 * Gives tests a scratch folder that lives as long as its TempDir object, and plain functions that
 * read or write a file or a ZIP archive in one call. Files are handled as raw bytes, with no
 * newline conversion. Archives go through libzip: read_zip loads the entries into memory in index
 * order, and write_zip builds an archive from a list. A failed mkdtemp, an archive that cannot be
 * opened for reading and a failed zip_close throw.
 */
#pragma once
// Helpers shared by the export tests: scratch folders, whole-file reads and
// ZIP entry listings.
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace test_support {

inline const std::filesystem::path fixtures{EXPORT_PANDOC_FIXTURES};

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "export-pandoc-test-XXXXXX").string();
    // mkdtemp overwrites the six X in place, so it needs a writable buffer, and the name is taken
    // from it afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing, as an exception leaving a
    // destructor would end the program.
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the bytes are written out
  // before the return.
  std::ofstream(p, std::ios::binary) << bytes;
}

struct ZipEntry {
  std::string name;
  zip_int32_t method = 0;
  zip_uint32_t unix_mode = 0;
  std::string data;
};

inline std::vector<ZipEntry> read_zip(const std::filesystem::path& p) {
  int err = 0;
  zip_t* z = zip_open(p.c_str(), ZIP_RDONLY, &err);
  if (!z) throw std::runtime_error("not a zip: " + p.string());
  std::vector<ZipEntry> entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, i, 0, &st);
    ZipEntry e{st.name, st.comp_method, 0, {}};
    zip_uint8_t os;
    zip_uint32_t attr;
    // Unix keeps the mode in the upper 16 bits; entries from other systems stay at 0.
    if (zip_file_get_external_attributes(z, i, 0, &os, &attr) == 0 && os == ZIP_OPSYS_UNIX) e.unix_mode = attr >> 16;
    zip_file_t* f = zip_fopen_index(z, i, 0);
    char buf[8192];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) e.data.append(buf, n);
    zip_fclose(f);
    entries.push_back(std::move(e));
  }
  zip_discard(z);
  return entries;
}

struct NewEntry {
  std::string name;
  std::string data;
  zip_int32_t method = ZIP_CM_DEFLATE;
  zip_uint32_t unix_mode = 0100644;
};

inline void write_zip(const std::filesystem::path& p, const std::vector<NewEntry>& entries) {
  int err = 0;
  zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  for (const auto& e : entries) {
    // The last 0 leaves the buffer with the caller, and libzip reads it only in zip_close, so
    // `entries` must live until then.
    zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    const auto i = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_UTF_8);
    zip_set_file_compression(z, i, e.method, 0);
    zip_file_set_external_attributes(z, i, 0, ZIP_OPSYS_UNIX, e.unix_mode << 16);
  }
  if (zip_close(z) != 0) throw std::runtime_error("zip_close");
}

}  // namespace test_support
