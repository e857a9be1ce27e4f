/*
 * Checks that window geometry keyed by label survives a dump and parse, and that unusable input is
 * dropped entry by entry.
 */
#include "facilities/internal.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

bool same(const Geometry& a, const Geometry& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST(WindowStateFile, RoundTripsEveryLabel) {
  // The negative x of -5 must survive too.
  GeometryMap saved{{"main", {10, 20, 800, 600}}, {"settings", {-5, 0, 640, 820}}};
  auto back = parse_geometry(dump_geometry(saved));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_TRUE(same(back["main"], saved["main"]));
  EXPECT_TRUE(same(back["settings"], saved["settings"]));
}

TEST(WindowStateFile, DamagedEntriesAreSkipped) {
  // Only "main" is kept: "bad" has a string for x, "empty" has zero width, "short" lacks three
  // fields and "odd" is not an object.
  auto got = parse_geometry(R"({"main": {"x": 1, "y": 2, "width": 300, "height": 200},
    "bad": {"x": "1", "y": 2, "width": 3, "height": 4},
    "empty": {"x": 0, "y": 0, "width": 0, "height": 100},
    "short": {"x": 0}, "odd": 7})");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_TRUE(same(got["main"], {1, 2, 300, 200}));
  // Text that is not JSON gives an empty map, not an exception.
  EXPECT_TRUE(parse_geometry("not json").empty());
}

}  // namespace
}  // namespace fw
