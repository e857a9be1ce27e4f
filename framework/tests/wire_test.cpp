// The bridge's wire format, native side: messages, frames, replies.
#include "wire.hpp"

#include "framework/args.hpp"

#include <gtest/gtest.h>

namespace {

using fw::wire::json;
namespace wire = fw::wire;

std::string bytes(std::initializer_list<int> b) {
  std::string s;
  for (int c : b) s.push_back(char(c));
  return s;
}

// A frame as the page writes it: the parts, the header, its length.
std::string page_frame(std::string parts, std::string header) {
  auto n = std::uint32_t(header.size());
  return parts + header + bytes({int(n & 0xff), int((n >> 8) & 0xff), int((n >> 16) & 0xff), int(n >> 24)});
}

TEST(Wire, SplitsAScriptMessage) {
  auto m = wire::split_message(std::string_view("app://localhost\0read_file\0{\"path\":\"a\\u0000b\"}", 45));
  EXPECT_EQ(m.origin, "app://localhost");
  EXPECT_EQ(m.cmd, "read_file");
  EXPECT_EQ(m.args, "{\"path\":\"a\\u0000b\"}");
  auto drag = wire::split_message(std::string_view("app://localhost\0__drag\0", 23));
  EXPECT_EQ(drag.cmd, wire::kDragCommand);
  EXPECT_EQ(drag.args, "");
  EXPECT_EQ(*wire::parse_args(""), json::object());
}

TEST(Wire, LoneSurrogateEscapesBecomeReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string json_text, expected;
  } cases[] = {
      {R"("a\ud800b")", "a" + fffd + "b"},
      {R"("\udc00")", fffd},
      {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},       // a pair stays a pair
      {R"("\ud83d\ud83d\ude00")", fffd + "\xF0\x9F\x98\x80"},  // high, then a pair
      {R"("\ude00\ud83d")", fffd + fffd},
      {R"("\\ud800")", "\\ud800"},  // an escaped backslash, not an escape
      {R"("x\ud800")", "x" + fffd},
  };
  for (const auto& c : cases) {
    auto v = wire::parse_args(c.json_text);
    ASSERT_TRUE(v) << c.json_text;
    EXPECT_EQ(v->get<std::string>(), c.expected) << c.json_text;
  }
  EXPECT_FALSE(wire::parse_args(R"({"a":)"));
}

TEST(Wire, DecodesAFrameThePageWrites) {
  // The same bytes are decoded by the page side's test (tests/web/bridge-wire.test.mjs).
  // The text comes first, then the bytes: given the frame's string, the text
  // takes its buffer, and the bytes after it must still be read right.
  std::string frame = page_frame("\xE3\x81\x82" + bytes({1, 2}),
                                 R"({"cmd":"w","args":{"p":"x","c":null,"b":[1,null]},"parts":[["t",3,"c"],["b",2,"b",1]]})");
  for (bool owned : {false, true}) {
    SCOPED_TRACE(owned ? "from the frame's string" : "from a view");
    auto r = owned ? wire::decode_request_frame(std::string(frame)) : wire::decode_request_frame(frame);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->cmd, "w");
    EXPECT_EQ(r->args["p"], "x");
    EXPECT_EQ(r->args["c"], "\xE3\x81\x82");
    EXPECT_EQ(r->args["b"][0], 1);
    ASSERT_TRUE(r->args["b"][1].is_binary());
    EXPECT_EQ(r->args["b"][1].get_binary(), (std::vector<std::uint8_t>{1, 2}));
    EXPECT_FALSE(r->args["b"][1].get_binary().has_subtype());
  }
  // Two texts: the first keeps the buffer, the second is its own copy.
  auto two = wire::decode_request_frame(
      page_frame("abcdef", R"({"cmd":"w","args":[null,{"q":null}],"parts":[["t",2,0],["t",4,1,"q"]]})"));
  ASSERT_TRUE(two);
  EXPECT_EQ(two->args, json::parse(R"(["ab",{"q":"cdef"}])"));
}

TEST(Wire, RefusesMalformedFrames) {
  const std::string header = R"({"cmd":"w","args":{"c":null},"parts":[["t",3,"c"]]})";
  const std::string cases[] = {
      "",
      "abc",
      page_frame("ab", header),                          // a part shorter than its size
      page_frame("abcd", header),                        // bytes left over
      page_frame("\xFF\xFE\xFD", header),                // a text that is not UTF-8
      page_frame("abc", R"({"cmd":"w","args":{},"parts":[["t",3,"c"]]})"),  // no place for it
      page_frame("abc", R"({"cmd":"w","args":{"c":null},"parts":[["x",3,"c"]]})"),
      page_frame("", R"({"args":{}})"),                 // no command
      page_frame("", R"([1])"),
      std::string(header) + bytes({0xff, 0xff, 0, 0}),  // a header longer than the frame
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(wire::decode_request_frame(c)) << c;
    EXPECT_FALSE(wire::decode_request_frame(std::string(c))) << c;
  }
}

TEST(Wire, RawBytesAsTheWholeArgumentStayABytesPayload) {
  auto r = wire::decode_request_frame(page_frame(bytes({1, 2}), R"({"cmd":"read_file","args":null,"parts":[["b",2]]})"));
  ASSERT_TRUE(r);
  ASSERT_TRUE(r->args.is_binary());
  EXPECT_FALSE(r->args.get_binary().has_subtype());
}

TEST(Wire, FramesRoundTripLongTextsAndBytes) {
  std::string novel(3 * wire::kLongText, 'x');
  novel += "\xE3\x81\x82\r\n";
  json value = {{"content", novel},
                {"encoding", "UTF-8"},
                {"list", json::array({json::binary({0, 255}), "short", json::object({{"deep", novel}})})}};
  EXPECT_TRUE(wire::needs_frame(value));
  auto reply = wire::decode_reply_frame(wire::encode_reply_frame(value));
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->ok);
  EXPECT_EQ(reply->value, value);

  auto request = wire::decode_request_frame(wire::encode_request_frame("write_file", value));
  ASSERT_TRUE(request);
  EXPECT_EQ(request->cmd, "write_file");
  EXPECT_EQ(request->args, value);

  // Laid out first and written into memory of its size, the frame is the same.
  const wire::ReplyFrame laid_out(value);
  std::string written(laid_out.size(), '\0');
  laid_out.write_to(written.data());
  EXPECT_EQ(written, wire::encode_reply_frame(value));

  auto whole = wire::decode_reply_frame(wire::encode_reply_frame(json::binary({7, 8, 9})));
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->value, json::binary({7, 8, 9}));

  auto failed = wire::decode_reply_frame(wire::encode_error_frame("forbidden path: /x"));
  ASSERT_TRUE(failed);
  EXPECT_FALSE(failed->ok);
  EXPECT_EQ(failed->error, "forbidden path: /x");
}

TEST(Wire, SmallValuesAnswerInline) {
  EXPECT_FALSE(wire::needs_frame(json{{"a", std::string(wire::kLongText - 1, 'x')}, {"n", 1}}));
  EXPECT_TRUE(wire::needs_frame(json::array({1, json::binary({})})));
  EXPECT_EQ(wire::message_ok(json{{"a", "日本"}}), "1{\"a\":\"日本\"}");
  EXPECT_EQ(wire::message_ok(nullptr), "1null");
  // Text that is not UTF-8 never makes an answer the page cannot parse.
  EXPECT_EQ(wire::message_ok(std::string("a\xFF")), "1\"a\xEF\xBF\xBD\"");
  EXPECT_EQ(wire::message_error("Command x not found"), "0Command x not found");
}

TEST(Wire, TextFramesCountUtf16UnitsAndSendBytesAsCharacters) {
  std::string text = "\xE3\x81\x82\xF0\x9F\x98\x80" + std::string(wire::kLongText, 'x');  // あ, U+1F600
  json value = {{"c", text}, {"b", json::binary({0, 255, 0x41})}, {"e", "UTF-8"}};
  std::string expected_header = R"(T{"parts":[["b",3,"b"],["t",)" + std::to_string(3 + wire::kLongText) +
                                R"(,"c"]],"value":{"b":null,"c":null,"e":"UTF-8"}})";
  EXPECT_EQ(wire::message_frame(value), expected_header + "\n" + bytes({0, 0xC3, 0xBF, 0x41}) + text);
  // Text that is not UTF-8 stays in the header, its faults replaced.
  std::string bad = std::string(wire::kLongText, 'y') + "\xFF";
  EXPECT_EQ(wire::message_frame(json{{"c", bad}}),
            R"(T{"parts":[],"value":{"c":")" + std::string(wire::kLongText, 'y') + "\xEF\xBF\xBD\"}}\n");
}

TEST(Wire, LongArraysOfByteValuesArePacked) {
  json arr = json::array();
  for (int i = 0; i < 100; ++i) arr.push_back(i);
  auto v = wire::parse_args(json{{"data", arr}}.dump());
  ASSERT_TRUE(v);
  ASSERT_TRUE((*v)["data"].is_binary());
  EXPECT_EQ((*v)["data"].get_binary().subtype(), fw::kByteArraySubtype);
}

}  // namespace
