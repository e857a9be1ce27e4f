// Output bytes to text across reads.
#include "terminal/utf8_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using calvenor::terminal::Utf8Stream;

const std::string kFffd = "\xEF\xBF\xBD";

std::string decode_in_pieces(const std::vector<std::string>& reads) {
  Utf8Stream s;
  std::string out;
  for (const auto& r : reads) out += s.decode(r);
  return out + s.finish();
}

TEST(Utf8Stream, ACharacterSplitAtEveryByteArrivesWhole) {
  const std::string text = "aこんにちは🌸z";
  for (std::size_t cut = 0; cut <= text.size(); ++cut)
    for (std::size_t cut2 = cut; cut2 <= text.size(); ++cut2)
      EXPECT_EQ(decode_in_pieces({text.substr(0, cut), text.substr(cut, cut2 - cut), text.substr(cut2)}), text)
          << cut << "," << cut2;
}

struct Case {
  std::vector<std::string> reads;
  std::string expected;
};

TEST(Utf8Stream, IllFormedBytesBecomeOneReplacementPerMaximalSubpart) {
  const Case cases[] = {
      {{"a\xFF" "b"}, "a" + kFffd + "b"},
      {{"\xE3\x81" "A"}, kFffd + "A"},                // a lead and one follower cut short by ASCII
      {{"\xE3", "\x81" "A"}, kFffd + "A"},            // the same across two reads
      {{"\xF0\x9F\x8C"}, kFffd},                       // the output ends inside a sequence
      {{"\xED\xA0\x80"}, kFffd + kFffd + kFffd},       // a surrogate: three subparts
      {{"\xC0\xAF"}, kFffd + kFffd},                   // overlong
      {{"ok\xE3", "", "\x81\x93"}, "okこ"},            // an empty read in between
  };
  for (const auto& c : cases) EXPECT_EQ(decode_in_pieces(c.reads), c.expected) << c.expected;
}

TEST(Utf8Stream, AnIncompleteTailIsHeldBackNotReplaced) {
  Utf8Stream s;
  EXPECT_EQ(s.decode("ab\xE3\x81"), "ab");
  EXPECT_EQ(s.decode("\x93"), "こ");
  EXPECT_EQ(s.finish(), "");
}

}  // namespace
