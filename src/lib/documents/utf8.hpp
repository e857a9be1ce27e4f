#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace calvenor::documents {

// Where strict UTF-8 validation failed. `valid_up_to` is the byte length of
// the valid text before the fault; `error_length` is the length (1 to 3) of
// the offending sequence, or empty when the input ends inside a sequence.
struct Utf8Error {
  std::size_t valid_up_to = 0;
  std::optional<std::size_t> error_length;

  bool operator==(const Utf8Error&) const = default;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
std::optional<Utf8Error> find_utf8_error(std::string_view bytes);

// "invalid utf-8 sequence of N bytes from index I" or
// "incomplete utf-8 byte sequence from index I".
std::string utf8_error_text(const Utf8Error& error);

void append_utf8(std::string& out, char32_t code_point);

// Decodes one scalar value at `pos` and advances it; a malformed sequence
// gives U+FFFD and advances past its maximal valid prefix.
char32_t next_code_point(std::string_view text, std::size_t& pos);

}  // namespace calvenor::documents
