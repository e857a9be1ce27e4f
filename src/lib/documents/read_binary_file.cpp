#include "documents/read_binary_file.hpp"

#include "documents/file_bytes.hpp"

namespace calvenor::documents {

std::expected<std::vector<std::uint8_t>, std::string> read_binary_file(const std::string& path) {
  auto bytes = read_file_bytes(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}  // namespace calvenor::documents
