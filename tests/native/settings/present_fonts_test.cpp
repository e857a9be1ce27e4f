#include "settings/system_fonts.hpp"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using calvenor::settings::present_font_families;
using calvenor::settings::read_family_names;

// The Japanese fonts the setup installs, and aliases of each binding: a
// <prefer> family goes before the name asked for, an <accept> one after it.
constexpr const char* kConfig = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/opentype/noto</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <alias binding="strong"><family>Strong Accept</family><accept><family>Noto Sans CJK JP</family></accept></alias>
  <alias><family>Weak Accept</family><accept><family>Noto Sans CJK JP</family></accept></alias>
  <alias><family>Weak Prefer</family><prefer><family>Noto Serif CJK JP</family></prefer></alias>
  <alias><family>Missing</family><default><family>sans-serif</family></default></alias>
  <alias><family>sans-serif</family><prefer><family>Noto Sans CJK JP</family></prefer></alias>
</fontconfig>)";

class PresentFonts : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    FcConfig* config = FcConfigCreate();
    ASSERT_TRUE(FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kConfig), FcTrue));
    ASSERT_TRUE(FcConfigBuildFonts(config));
    ASSERT_TRUE(FcConfigSetCurrent(config));
    FcConfigDestroy(config);
  }
};

TEST_F(PresentFonts, AFamilyCountsWhenItsMatchIsThatFamilyOrOneBoundToIt) {
  const std::vector<std::string> asked = {
      "Meiryo",            // no such font: the match is a default
      "noto serif cjk jp", // names compare without case
      "Missing",           // a weak default after the name does not count
      "Weak Accept",
      "Strong Accept",
      "Weak Prefer",       // put before the name: the engine takes it too
      "Noto Sans CJK JP",
      "",
  };
  auto got = present_font_families(asked);
  ASSERT_TRUE(got) << got.error();
  EXPECT_EQ(*got, (std::vector<std::string>{"noto serif cjk jp", "Strong Accept", "Weak Prefer", "Noto Sans CJK JP"}));
}

TEST(FamilyNames, ThePagesListIsAnArrayOfStrings) {
  auto names = read_family_names(nlohmann::json::array({"Meiryo", "游ゴシック"}));
  ASSERT_TRUE(names);
  EXPECT_EQ(*names, (std::vector<std::string>{"Meiryo", "游ゴシック"}));
  EXPECT_EQ(read_family_names("Meiryo").error(), R"(invalid type: string "Meiryo", expected a sequence)");
  EXPECT_EQ(read_family_names(nlohmann::json::array({"a", 1})).error(), "invalid type: integer `1`, expected a string");
}

}  // namespace
