#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Reads a finished book back through libzip, the way a reader would.
namespace calvenor::testing {

struct ArchiveEntry {
  std::string name;
  std::uint16_t method;  // ZIP_CM_STORE or ZIP_CM_DEFLATE
  std::string bytes;
};

// Entries in archive order; fails the calling test when the file is no ZIP.
std::vector<ArchiveEntry> read_archive(const std::string& path);

std::string read_bytes(const std::string& path);

}  // namespace calvenor::testing
