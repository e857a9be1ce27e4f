#pragma once
// The byte ranges a request asks for, checked against the file's length.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace fw {

struct ByteRange {
  std::uint64_t start = 0, end = 0;  // inclusive
  std::uint64_t size() const { return end - start + 1; }
};

// nullopt: no usable Range header (answer the whole file). An empty list:
// nothing of the file is asked for (416).
std::optional<std::vector<ByteRange>> requested_ranges(std::string_view range_header, std::uint64_t total);

}  // namespace fw
