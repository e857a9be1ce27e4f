#pragma once

#include <expected>
#include <string>

namespace calvenor::documents {

struct DecodedDocument {
  std::string text;      // UTF-8, without a byte-order mark
  std::string encoding;  // "UTF-8" or "Shift_JIS": the label it is saved under
};

// Decides the encoding of a document's bytes and decodes them: a UTF-8 mark
// must be followed by valid UTF-8; otherwise UTF-8 (or UTF-16 behind its
// mark) wins when clean, then Shift_JIS. Takes the buffer so a UTF-8
// document keeps it without a copy.
std::expected<DecodedDocument, std::string> decode_document(std::string bytes);

}  // namespace calvenor::documents
