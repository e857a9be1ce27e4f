/*
 * Cuts each read into well-formed runs, which are copied, and faults, which are replaced, while an
 * unfinished tail waits in carry_ for the next call. finish belongs after the last decode.
 */
#include "terminal/utf8_stream.hpp"

#include "documents/utf8.hpp"

namespace calvenor::terminal {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

}  // namespace

std::string Utf8Stream::decode(std::string_view bytes) {
  std::string joined;
  if (!carry_.empty()) {
    joined = std::move(carry_) + std::string(bytes);
    carry_.clear();
    // The view now points into joined, which therefore lives outside this block.
    bytes = joined;
  }
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    auto error = documents::find_utf8_error(bytes);
    if (!error) {
      out += bytes;
      break;
    }
    out += bytes.substr(0, error->valid_up_to);
    // No length means the input ended inside a sequence: for 41 E3 81, `A` goes out and E3 81
    // waits for a byte such as 82.
    if (!error->error_length) {
      // A sequence that the next read may complete.
      carry_ = std::string(bytes.substr(error->valid_up_to));
      break;
    }
    out += kReplacement;
    bytes.remove_prefix(error->valid_up_to + *error->error_length);
  }
  return out;
}

std::string Utf8Stream::finish() {
  if (carry_.empty()) return {};
  carry_.clear();
  return std::string(kReplacement);
}

}  // namespace calvenor::terminal
