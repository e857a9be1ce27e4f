/*
 * Tries the encodings in a fixed order and returns the first that decodes cleanly. A UTF-8 mark
 * settles the choice at once, for success or failure. Unmarked clean UTF-8 keeps its buffer, and
 * only what is left goes to the sniffing decoder.
 */
#include "documents/decode_document.hpp"

#include <cstdint>
#include <span>

#include "documents/text_decoder.hpp"
#include "documents/utf8.hpp"

namespace calvenor::documents {
namespace {

constexpr const char* utf8_label = "UTF-8";
constexpr const char* shift_jis_label = "Shift_JIS";
constexpr const char* unsupported_text =
    "Unsupported encoding detected. Calvenor only supports UTF-8 and Shift_JIS.";

bool starts_with_utf16_mark(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

}  // namespace

std::expected<DecodedDocument, std::string> decode_document(std::string bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    // The mark is cut off before the check, so the error's position counts from the byte after it.
    if (auto error = find_utf8_error(std::string_view(bytes).substr(3))) {
      return std::unexpected(utf8_error_text(*error));
    }
    bytes.erase(0, 3);
    return DecodedDocument{std::move(bytes), utf8_label};
  }
  if (!starts_with_utf16_mark(bytes) && !find_utf8_error(bytes)) {
    return DecodedDocument{std::move(bytes), utf8_label};
  }
  const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size());
  // A marked UTF-16 file is sniffed again here and fails again: it is never
  // taken for Shift_JIS.
  if (starts_with_utf16_mark(bytes)) {
    if (auto decoded = decode_with_bom_sniffing(raw, Encoding::utf8)) {
      // UTF-16 input gets the UTF-8 label, because the label names the encoding for saving.
      return DecodedDocument{std::move(decoded->text), utf8_label};
    }
  }
  // Sniffing may settle on another encoding than the one asked for, and such a result is not
  // accepted.
  if (auto decoded = decode_with_bom_sniffing(raw, Encoding::shift_jis);
      decoded && decoded->encoding == Encoding::shift_jis) {
    return DecodedDocument{std::move(decoded->text), shift_jis_label};
  }
  return std::unexpected(unsupported_text);
}

}  // namespace calvenor::documents
