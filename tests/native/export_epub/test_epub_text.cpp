/*
 * Checks the text helpers of the book export: the blank test, the PNG test on paths, XML escaping
 * and the reduction of title markup to plain text. The tests share no state, and the table loops
 * print the input of a failing row.
 */
#include <gtest/gtest.h>

#include "export/epub/epub_text.hpp"

namespace calvenor::epub {
namespace {

// Text is blank when it holds nothing but White_Space characters, so empty text counts as blank.
// Markup is not interpreted: " <p></p> " shows no text but is not blank.
TEST(EpubBlankContent, OnlyUnicodeWhiteSpaceIsBlank) {
  const struct {
    const char* text;
    bool blank;
  } cases[] = {
      {"", true},
      {" \t\r\n\v\f", true},
      {"\u3000\u3000", true},                   // ideographic space
      {"\u00a0 \u0085\u1680\u2000\u200a", true},  // no-break, next line, ogham, en quad, hair space
      {"\u2028\u2029\u202f\u205f", true},
      {"\u3000本文\u3000", false},
      {"\u200b", false},  // zero width space is not White_Space
      {"\ufeff", false},
      {" <p></p> ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_blank(c.text), c.blank) << c.text;
}

// The dot belongs to the ending, so "/covers/png" does not match, and only the last ending counts,
// so "a.png.jpg" does not either.
TEST(EpubCoverType, PngByLowerCasedEndingOnly) {
  const struct {
    const char* path;
    bool png;
  } cases[] = {
      {"/covers/a.png", true}, {"/covers/A.PNG", true},     {"C:\\表紙.Png", true},  {"/covers/a.jpg", false},
      {"/covers/a.jpeg", false}, {"/covers/a.gif", false}, {"/covers/a.webp", false}, {"/covers/png", false},
      {"/covers/a.png.jpg", false}, {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(has_png_extension(c.path), c.png) << c.path;
}

// A double quote may stay in text but would end a quoted attribute value, so only the attribute
// form turns it into &quot;.
TEST(EpubXmlText, EscapesMarkupCharacters) {
  EXPECT_EQ(escape_xml_text(R"(Q&A <1> "x")"), R"(Q&amp;A &lt;1&gt; "x")");
  EXPECT_EQ(escape_xml_attribute(R"(Q&A <1> "x")"), "Q&amp;A &lt;1&gt; &quot;x&quot;");
}

// Tags are dropped and their text kept, except inside rt and rp, so ruby leaves only its base.
// Numeric references are decoded in both forms: 12354 is hexadecimal 3042, あ.
TEST(EpubPlainLabel, TitleMarkupReadsAsText) {
  const struct {
    const char* markup;
    const char* text;
  } cases[] = {
      {"第一章", "第一章"},
      {"Q&amp;A &lt;1&gt;", "Q&A <1>"},
      {"<ruby>漢字<rt>かんじ</rt></ruby>の章", "漢字の章"},
      {"<ruby>漢<rp>(</rp><rt>かん</rt><rp>)</rp></ruby>", "漢"},
      {"<em>強調</em>と<br />改行", "強調と改行"},
      {"&#12354;&#x3044;", "あい"},
      {"&nbsp;と&bogus;", "&nbsp;と&bogus;"},  // unknown references stay text
      {"a & b", "a & b"},
  };
  for (const auto& c : cases) EXPECT_EQ(markup_to_plain_text(c.markup), c.text) << c.markup;
}

}  // namespace
}  // namespace calvenor::epub
