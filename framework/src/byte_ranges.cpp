/*
 * Parses a Range header with a temporary libsoup header set and clips the ranges to the file.
 */
#include "byte_ranges.hpp"

#include <libsoup/soup.h>

#include "framework/handle.hpp"

#include <memory>
#include <string>

namespace fw {

std::optional<std::vector<ByteRange>> requested_ranges(std::string_view header, std::uint64_t total) {
  if (header.empty()) return std::nullopt;
  handle<SoupMessageHeaders, soup_message_headers_unref> h(soup_message_headers_new(SOUP_MESSAGE_HEADERS_REQUEST));
  soup_message_headers_append(h.get(), "Range", std::string(header).c_str());
  SoupRange* raw = nullptr;
  int n = 0;
  // libsoup parses, sorts and merges; it leaves lengths to the caller.
  if (!soup_message_headers_get_ranges(h.get(), goffset(total), &raw, &n)) return std::nullopt;
  std::vector<ByteRange> out;
  for (int i = 0; i < n; ++i) {
    // Of 1000 bytes, "bytes=900-5000" becomes 900 to 999, and a range starting at 1000 is dropped.
    // With a total of 0 each range is dropped here, so total - 1 below cannot wrap around.
    if (raw[i].start < 0 || std::uint64_t(raw[i].start) >= total) continue;
    std::uint64_t end = raw[i].end < 0 ? total - 1 : std::min<std::uint64_t>(std::uint64_t(raw[i].end), total - 1);
    out.push_back({std::uint64_t(raw[i].start), end});
  }
  soup_message_headers_free_ranges(h.get(), raw);
  return out;
}

}  // namespace fw
