/*
 * Writes bytes as a JSON number array by copying ready-made decimal text from a table built at
 * compile time.
 */
#include "documents/byte_array_json.hpp"

#include <array>
#include <cstring>

namespace calvenor::documents {
namespace {

struct DecimalTable {
  std::array<std::array<char, 4>, 256> text{};  // digits, then a comma
  std::array<std::uint8_t, 256> length{};

  constexpr DecimalTable() {
    for (int v = 0; v < 256; ++v) {
      int n = 0;
      if (v >= 100) text[v][n++] = static_cast<char>('0' + v / 100);
      if (v >= 10) text[v][n++] = static_cast<char>('0' + v / 10 % 10);
      text[v][n++] = static_cast<char>('0' + v % 10);
      text[v][n] = ',';
      length[v] = static_cast<std::uint8_t>(n);
    }
  }
};
constexpr DecimalTable decimal_table;

}  // namespace

std::string bytes_to_json_array(std::span<const std::uint8_t> bytes) {
  // Four chars per byte fit the longest entry, "255,", and two more fit the brackets.
  std::string out(bytes.size() * 4 + 2, '\0');
  char* o = out.data();
  *o++ = '[';
  for (const std::uint8_t b : bytes) {
    // Copies four chars but advances by the digits and comma alone: 7 stores "7," and two NULs,
    // which later writes cover or the resize cuts.
    std::memcpy(o, decimal_table.text[b].data(), 4);  // digits and a comma
    o += decimal_table.length[b] + 1;
  }
  // Empty input wrote no comma, so stepping back would overwrite the '['.
  if (!bytes.empty()) --o;  // the last comma
  *o++ = ']';
  out.resize(static_cast<std::size_t>(o - out.data()));
  return out;
}

}  // namespace calvenor::documents
