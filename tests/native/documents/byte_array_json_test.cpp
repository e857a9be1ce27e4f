/*
 * Holds the byte array writer to nlohmann::json's compact text for all 256 byte values, with the
 * empty and one-element arrays spelled out.
 */
#include "documents/byte_array_json.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace calvenor::documents {
namespace {

TEST(BytesToJsonArray, WritesTheSameTextAsTheJsonWriter) {
  std::vector<std::uint8_t> all;
  // An int counter, since a uint8_t would wrap to 0 after 255 and never end the loop.
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  EXPECT_EQ(bytes_to_json_array(all), nlohmann::json(all).dump());
  EXPECT_EQ(bytes_to_json_array({}), "[]");
  const std::vector<std::uint8_t> one{7};
  EXPECT_EQ(bytes_to_json_array(one), "[7]");
}

}  // namespace
}  // namespace calvenor::documents
