// The session number of `ack_pty` as the page sends it.
#include "terminal/commands.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using calvenor::terminal::read_session;
using fw::json;

TEST(SessionArgument, WholeNumbersOfEitherSignednessAreTaken) {
  // The bridge's parser gives small numbers as signed integers: an ack of
  // that shape refused would leave flow control to its timeout.
  const struct {
    json value;
    std::uint64_t expected;
  } cases[] = {
      {json(std::int64_t{1}), 1},
      {json(std::uint64_t{1}), 1},
      {json(std::int64_t{0}), 0},
      {json(std::numeric_limits<std::uint64_t>::max()), std::numeric_limits<std::uint64_t>::max()},
  };
  for (const auto& c : cases) {
    auto got = read_session(c.value);
    ASSERT_TRUE(got.has_value()) << c.value.dump() << ": " << got.error();
    EXPECT_EQ(*got, c.expected) << c.value.dump();
  }
}

TEST(SessionArgument, OtherValuesAreRefusedWithTheirType) {
  const struct {
    json value;
    const char* expected;
  } cases[] = {
      {json(std::int64_t{-1}), "invalid type: integer `-1`, expected u64"},
      {json(1.5), "invalid type: floating point `1.5`, expected u64"},
      {json("1"), "invalid type: string \"1\", expected u64"},
      {json(nullptr), "invalid type: null, expected u64"},
  };
  for (const auto& c : cases) {
    auto got = read_session(c.value);
    ASSERT_FALSE(got.has_value()) << c.value.dump();
    EXPECT_EQ(got.error(), c.expected);
  }
}

}  // namespace
