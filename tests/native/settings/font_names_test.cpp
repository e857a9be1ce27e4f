/*
 * Checks how one display name is picked from a font family's names by locale, how a name list is
 * sorted without duplicates, and what the installed system yields. The first two work on fixed
 * data; the last asks the real font system, so it needs the Noto CJK fonts on the machine.
 */
#include "settings/font_names.hpp"
#include "settings/system_fonts.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using calvenor::settings::FamilyName;
using calvenor::settings::pick_family_name;

// The locale is cut down to its language: "de_AT.UTF-8@euro" finds "de", while "zh_TW" picks
// "zh-tw" over "zh-cn". Without a match the English name is taken, and without that the first one.
TEST(FontNames, OneNamePerFamilyInTheUsersLanguageWhenItHasOne) {
  const std::vector<FamilyName> mincho = {{"IPAMincho", "en"}, {"IPA明朝", "ja"}};
  const std::vector<FamilyName> chinese = {{"AR PL UMing TW", "en"}, {"文鼎PL細上海宋", "zh-tw"}, {"X", "zh-cn"}};
  const std::vector<FamilyName> no_english = {{"Première", "fr"}, {"Zweite", "de"}};
  struct Case {
    const std::vector<FamilyName>* names;
    const char* locale;
    const char* expected;
  } cases[] = {
      {&mincho, "ja_JP.UTF-8", "IPA明朝"},
      {&mincho, "en_US.UTF-8", "IPAMincho"},
      {&mincho, "C.UTF-8", "IPAMincho"},
      {&mincho, "", "IPAMincho"},
      {&chinese, "zh_TW.UTF-8", "文鼎PL細上海宋"},
      {&chinese, "zh_CN", "X"},
      {&chinese, "de_DE", "AR PL UMing TW"},
      {&no_english, "ja_JP", "Première"},
      {&no_english, "de_AT.UTF-8@euro", "Zweite"},
  };
  for (const auto& c : cases) EXPECT_EQ(pick_family_name(*c.names, c.locale), c.expected) << c.locale;
  EXPECT_EQ(pick_family_name({}, "ja_JP"), "");
}

// Byte order puts capitals before small letters, so "Arial" and "arial" both stay, far apart.
TEST(FontNames, SortedByBytesEachOnce) {
  std::vector<std::string> names = {"メイリオ", "arial", "Noto Sans", "Arial", "Noto Sans", "MS ゴシック", "Arial"};
  calvenor::settings::sort_unique(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Arial", "MS ゴシック", "Noto Sans", "arial", "メイリオ"}));
}

TEST(SystemFonts, ListsTheInstalledJapaneseFamiliesSortedAndUnique) {
  auto fonts = calvenor::settings::system_font_families();
  ASSERT_TRUE(fonts.has_value()) << fonts.error();
  EXPECT_TRUE(std::is_sorted(fonts->begin(), fonts->end()));
  // Comparing neighbours finds every duplicate only because the list is sorted.
  EXPECT_EQ(std::adjacent_find(fonts->begin(), fonts->end()), fonts->end());
  for (const char* family : {"Noto Sans CJK JP", "Noto Serif CJK JP"})
    EXPECT_NE(std::find(fonts->begin(), fonts->end(), family), fonts->end()) << family;
}

}  // namespace
