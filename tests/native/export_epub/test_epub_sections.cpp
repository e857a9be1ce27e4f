/*
 * Checks how a JSON value is turned into book chapters, and the exact text given when it is
 * refused. Each row holds JSON text with either the chapters expected or an error; the test parses
 * the text, hands it to the reader and compares whichever of the two the row calls for. The rows
 * cover both accepted chapter shapes, an object and an array of two strings, and settle which
 * fault is reported when there are several.
 */
#include <gtest/gtest.h>

#include "export/epub/epub_section.hpp"

namespace calvenor {
namespace {

using nlohmann::json;

struct ReadCase {
  const char* name;
  const char* sections;  // the `sections` value as JSON text
  // Left empty in refusing rows, where it is not looked at.
  std::vector<EpubSection> expected;
  const char* error;  // nullptr: accepted
};

class ReadEpubSections : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadEpubSections, AcceptsOrRefusesWithTheReaderText) {
  const ReadCase& c = GetParam();
  // json::parse throws on malformed text, so even a row that is to be refused must hold valid
  // JSON.
  auto result = read_epub_sections(json::parse(c.sections));
  if (c.error) {
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), c.error);
  } else {
    ASSERT_TRUE(result.has_value()) << result.error();
    // The sizes must match before the loop, which indexes the result by the expected length and
    // would run past the end of a shorter one.
    ASSERT_EQ(result->size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ((*result)[i].title, c.expected[i].title);
      EXPECT_EQ((*result)[i].content, c.expected[i].content);
    }
  }
}

// Several rows fix the order of the checks. A wrong type in a present field is reported before a
// missing field: {"title": null} complains of the null, not of the absent content. With {"title":
// 1, "content": false} the boolean is reported, so content is tested first, although in {} the
// missing title is named. Arrays are read from the left, so [1, "c"] stops at the 1. Across
// chapters the first bad one wins: the 5 in the last place of its row is not mentioned.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadEpubSections,
    ::testing::Values(
        ReadCase{"EmptyList", "[]", {}, nullptr},
        ReadCase{"ObjectKeysInAnyOrderExtraIgnored",
                 R"([{"content": "<p>本文</p>", "title": "第一章", "n": 3}])", {{"第一章", "<p>本文</p>"}}, nullptr},
        ReadCase{"TwoStringArray", R"([["序", "<p>a</p>"], {"title": "", "content": " "}])",
                 {{"序", "<p>a</p>"}, {"", " "}}, nullptr},
        ReadCase{"NotAList", R"("x")", {}, R"(invalid type: string "x", expected a sequence)"},
        ReadCase{"ListIsAnObject", R"({"title": "a"})", {}, "invalid type: map, expected a sequence"},
        ReadCase{"ChapterIsAString", R"(["第一章"])", {}, R"(invalid type: string "第一章", expected struct EpubSection)"},
        ReadCase{"ChapterIsNull", "[null]", {}, "invalid type: null, expected struct EpubSection"},
        ReadCase{"ChapterIsANumber", "[7]", {}, "invalid type: integer `7`, expected struct EpubSection"},
        ReadCase{"ChapterIsABoolean", "[true]", {}, "invalid type: boolean `true`, expected struct EpubSection"},
        ReadCase{"ChapterIsAFloat", "[2.5]", {}, "invalid type: floating point `2.5`, expected struct EpubSection"},
        ReadCase{"OnlyContent", R"([{"content": "c"}])", {}, "missing field `title`"},
        ReadCase{"OnlyTitle", R"([{"title": "t"}])", {}, "missing field `content`"},
        ReadCase{"EmptyObject", "[{}]", {}, "missing field `title`"},
        ReadCase{"NullTitleBeforeMissingContent", R"([{"title": null}])", {}, "invalid type: null, expected a string"},
        ReadCase{"ContentTestedBeforeTitle", R"([{"title": 1, "content": false}])", {},
                 "invalid type: boolean `false`, expected a string"},
        ReadCase{"TitleIsAnArray", R"([{"title": [], "content": "c"}])", {}, "invalid type: sequence, expected a string"},
        ReadCase{"EmptyArray", "[[]]", {}, "invalid length 0, expected struct EpubSection with 2 elements"},
        ReadCase{"ArrayFirstNotString", R"([[1, "c"]])", {}, "invalid type: integer `1`, expected a string"},
        ReadCase{"ArrayOfOne", R"([["t"]])", {}, "invalid length 1, expected struct EpubSection with 2 elements"},
        ReadCase{"ArraySecondNotString", R"([["t", {}]])", {}, "invalid type: map, expected a string"},
        ReadCase{"ArrayOfThree", R"([["t", "c", "x"]])", {}, "invalid length 3, expected fewer elements in array"},
        ReadCase{"FirstBadChapterWins", R"([["t", "c"], {"title": "t"}, 5])", {}, "missing field `content`"},
        ReadCase{"QuotesAndControlsEscaped", R"(["a\"b\\c\nd"])", {},
                 R"(invalid type: string "a\"b\\c\nd", expected struct EpubSection)"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace calvenor
