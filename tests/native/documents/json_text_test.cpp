/*
 * Checks the JSON string writer both by parsing its output back and by comparing exact text, which
 * shows what is escaped and what is not. The object test compares parsed values, so key order does
 * not matter there.
 */
#include "documents/json_text.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace calvenor::documents {
namespace {

TEST(JsonText, ReadsBackAsTheSameString) {
  std::string all_controls;
  for (char c = 0; c < 0x20; ++c) all_controls += c;
  // The last text passes its length, because a string built from the literal alone would stop at
  // the NUL.
  for (const std::string& text : {std::string(), std::string("plain"), std::string("「引用」と\"quote\"\\back\\slash"),
                                 std::string("行1\r\n行2\n\t字下げ"), all_controls, std::string("\x7f del"),
                                 std::string("絵文字😀と\u2028区切り"), std::string("a\0b", 3)}) {
    std::string out;
    append_json_string(out, text);
    EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), text) << out;
  }
}

TEST(JsonText, EscapesOnlyWhatJsonRequires) {
  // The text already in `out` must survive, since the writer appends to it.
  std::string out = "prefix:";
  append_json_string(out, "é\x01\x1f\"");
  EXPECT_EQ(out, "prefix:\"é\\u0001\\u001f\\\"\"");
}

TEST(JsonText, FileContentObject) {
  std::string out;
  append_json(out, FileContent{"本文\n", "Shift_JIS", "CRLF"});
  EXPECT_EQ(nlohmann::json::parse(out), (nlohmann::json{{"content", "本文\n"}, {"encoding", "Shift_JIS"}, {"lineEnding", "CRLF"}}));
}

}  // namespace
}  // namespace calvenor::documents
