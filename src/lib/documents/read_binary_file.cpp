/*
 * Returns a file's raw bytes from the framework's regular-file reader, without decoding them.
 */
#include "documents/read_binary_file.hpp"

#include "framework/posix/io.hpp"

namespace calvenor::documents {

std::expected<std::vector<std::uint8_t>, std::string> read_binary_file(const std::string& path) {
  return fw::posix::read_regular_file_bytes(path);
}

}  // namespace calvenor::documents
