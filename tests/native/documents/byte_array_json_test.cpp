#include "documents/byte_array_json.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace calvenor::documents {
namespace {

TEST(BytesToJsonArray, WritesTheSameTextAsTheJsonWriter) {
  std::vector<std::uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  EXPECT_EQ(bytes_to_json_array(all), nlohmann::json(all).dump());
  EXPECT_EQ(bytes_to_json_array({}), "[]");
  const std::vector<std::uint8_t> one{7};
  EXPECT_EQ(bytes_to_json_array(one), "[7]");
}

TEST(JsonArrayToBytes, ReadsWhatTheWriterWrites) {
  std::vector<std::uint8_t> all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
  EXPECT_EQ(json_array_to_bytes(bytes_to_json_array(all)), all);
  EXPECT_EQ(json_array_to_bytes(" [ 1 ,\n2\t, 255 ] "), (std::vector<std::uint8_t>{1, 2, 255}));
  EXPECT_EQ(json_array_to_bytes("[]"), std::vector<std::uint8_t>{});
  EXPECT_EQ(json_array_to_bytes("[ ]"), std::vector<std::uint8_t>{});
}

struct BadArray {
  std::string json;
  std::string error;
};

class JsonArrayToBytesErrors : public ::testing::TestWithParam<BadArray> {};

TEST_P(JsonArrayToBytesErrors, SaysWhatItFoundAndExpected) {
  const auto result = json_array_to_bytes(GetParam().json);
  ASSERT_FALSE(result.has_value()) << GetParam().json;
  EXPECT_EQ(result.error(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonArrayToBytesErrors,
    ::testing::Values(BadArray{"[256]", "invalid value: integer `256`, expected u8"},
                      BadArray{"[1,-1]", "invalid value: integer `-1`, expected u8"},
                      BadArray{"[1000]", "invalid value: integer `1000`, expected u8"},
                      BadArray{R"(["x"])", R"(invalid type: string "x", expected u8)"},
                      BadArray{R"(["a\"b"])", R"(invalid type: string "a\"b", expected u8)"},
                      BadArray{"[1.5]", "invalid type: floating point `1.5`, expected u8"},
                      BadArray{"[2e0]", "invalid type: floating point `2.0`, expected u8"},
                      BadArray{"[true]", "invalid type: boolean `true`, expected u8"},
                      BadArray{"[null]", "invalid type: null, expected u8"},
                      BadArray{"[[1]]", "invalid type: sequence, expected u8"},
                      BadArray{"[{}]", "invalid type: map, expected u8"},
                      BadArray{R"({"a":1})", "invalid type: map, expected a sequence"},
                      BadArray{R"("ab")", R"(invalid type: string "ab", expected a sequence)"},
                      BadArray{"5", "invalid type: integer `5`, expected a sequence"},
                      BadArray{"-5", "invalid type: integer `-5`, expected a sequence"},
                      BadArray{"null", "invalid type: null, expected a sequence"},
                      BadArray{"", "EOF while parsing a value"},
                      BadArray{"[1", "EOF while parsing a list"},
                      BadArray{"[1,", "EOF while parsing a list"},
                      BadArray{"[1,]", "trailing comma"},
                      BadArray{"[1 2]", "expected `,` or `]`"},
                      BadArray{"[1] x", "trailing characters"},
                      BadArray{"[x]", "expected value"}),
                         [](const auto& info) { return "text_" + std::to_string(info.index); });

}  // namespace
}  // namespace calvenor::documents
