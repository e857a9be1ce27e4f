/*
 * Reads a document in steps: bytes, decoding to UTF-8, then line-ending detection. A failed read
 * or decode returns that step's error text.
 */
#include "documents/read_file.hpp"

#include "documents/decode_document.hpp"
#include "framework/posix/io.hpp"

namespace calvenor::documents {

std::string detect_line_ending(std::string_view text) {
  return text.find("\r\n") != std::string_view::npos ? "CRLF" : "LF";
}

std::expected<FileContent, std::string> read_file(const std::string& path) {
  auto bytes = fw::posix::read_regular_file(path);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  auto decoded = decode_document(std::move(*bytes));
  if (!decoded) return std::unexpected(std::move(decoded.error()));
  // Needs the decoded text, as CR and LF are not adjacent bytes in UTF-16, and must run before
  // that text is moved away.
  std::string line_ending = detect_line_ending(decoded->text);
  return FileContent{std::move(decoded->text), std::move(decoded->encoding), std::move(line_ending)};
}

}  // namespace calvenor::documents
