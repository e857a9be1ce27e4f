/*
 * Hands the path to the framework's regular-file reader and returns its result unchanged.
 */
#include "documents/file_bytes.hpp"

#include "framework/posix/io.hpp"

namespace calvenor::documents {

std::expected<std::string, std::string> read_file_bytes(const std::string& path) {
  return fw::posix::read_regular_file(path);
}

}  // namespace calvenor::documents
