#pragma once
// The table of page files compiled into the executable.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace fw {

struct EmbeddedFile {
  std::string_view path;        // "/index.html", "/assets/main-3F2A.js"
  std::string_view compressed;  // one brotli stream
  std::size_t size;             // decompressed size
};

class AssetTable {
 public:
  AssetTable() = default;
  // `files` must be sorted by path.
  explicit AssetTable(std::span<const EmbeddedFile> files) : files_(files) {}

  const EmbeddedFile* find(std::string_view path) const noexcept;
  std::optional<std::string> read(std::string_view path) const;
  std::span<const EmbeddedFile> files() const noexcept { return files_; }

 private:
  std::span<const EmbeddedFile> files_;
};

std::string_view content_type_for(std::string_view path) noexcept;

}  // namespace fw
