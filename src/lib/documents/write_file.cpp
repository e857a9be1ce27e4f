/*
 * Both entry points reduce their input to a byte span and hand it to replace_file_atomically,
 * whose result they return unchanged.
 */
#include "documents/write_file.hpp"

#include "documents/atomic_replace.hpp"
#include "documents/shift_jis.hpp"

namespace calvenor::documents {
namespace {

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

std::expected<void, std::string> write_file(const std::string& path, std::string_view content,
                                            std::string_view encoding) {
  // The span only views the encoded text; a temporary lives until the end of this full expression,
  // so the bytes outlast the call that writes them.
  if (encoding == "Shift_JIS") return replace_file_atomically(path, as_bytes(encode_shift_jis(content)));
  return replace_file_atomically(path, as_bytes(content));
}

std::expected<void, std::string> force_save_file(const std::string& path,
                                                 std::span<const std::uint8_t> content) {
  // Replaced like a document, so a failed save never leaves a cut archive.
  return replace_file_atomically(path, content);
}

}  // namespace calvenor::documents
