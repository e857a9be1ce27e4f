// Argument errors quote a mistyped string only by a short prefix.
#include "framework/args.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  while (n--) out += s;
  return out;
}

TEST(ArgumentErrors, ALongStringIsQuotedByACutPrefix) {
  struct Case {
    json args;
    std::string expected;
  } cases[] = {
      {{{"enable", "true"}},
       "invalid args `enable` for command `set_flag`: invalid type: string \"true\", expected a boolean"},
      {{{"enable", std::string(64, 'a')}},
       "invalid args `enable` for command `set_flag`: invalid type: string \"" + std::string(64, 'a') +
           "\", expected a boolean"},
      {{{"enable", std::string(50'000'000, 'b')}},
       "invalid args `enable` for command `set_flag`: invalid type: string \"" + std::string(64, 'b') +
           "…\", expected a boolean"},
      // Cut before a character that would not fit whole (three bytes each: 21 fit in 64).
      {{{"enable", repeat("語", 30)}},
       "invalid args `enable` for command `set_flag`: invalid type: string \"" + repeat("語", 21) +
           "…\", expected a boolean"},
      // Escapes are written for the prefix as for a whole string.
      {{{"enable", "say \"hi\"\n" + std::string(100, 'c')}},
       "invalid args `enable` for command `set_flag`: invalid type: string \"say \\\"hi\\\"\\n" + std::string(55, 'c') +
           "…\", expected a boolean"},
  };
  for (const auto& c : cases) {
    auto r = Args("set_flag", c.args).boolean("enable");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.expected);
  }
}

}  // namespace
}  // namespace fw
