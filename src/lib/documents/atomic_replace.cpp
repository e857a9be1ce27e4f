/*
 * Passes a document's bytes and the caller's token source to the framework's file replacement.
 */
#include "documents/atomic_replace.hpp"

namespace calvenor::documents {

std::expected<void, std::string> replace_file_atomically(const std::string& path,
                                                         std::span<const std::uint8_t> bytes,
                                                         const fw::posix::token_source& next_token) {
  fw::posix::replace_options options;
  options.refuse_read_only = true;
  options.next_token = next_token;
  // The cast changes only the pointer type; the explicit size lets the bytes hold NULs.
  return fw::posix::replace_file(path, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, options);
}

}  // namespace calvenor::documents
