/*
 * Checks the rewriting of 《》 reading notations in a Word document's XML into ruby markup. Small
 * helpers build the input run and the expected ruby, and the tests compare the whole output
 * string, so a change outside the notation fails too. One table varies the text inside a single
 * run, to settle where base and reading begin and end; the other varies the XML around it, to
 * settle which text is touched and which formatting is carried over. Two single tests cover the
 * exact template and refused input.
 */
#include <gtest/gtest.h>

#include "export/docx/docx_ruby_markup.hpp"

using calvenor::pandoc::rewrite_document_xml;

namespace {

// The markup a notation becomes, written out here rather than taken from the
// code under test.
std::string ruby(const std::string& base, const std::string& reading, const std::string& rpr = "") {
  // Begins by closing the current text and run and ends by opening new ones, so the result can
  // stand in the middle of a run's text and the XML stays balanced. The properties in rpr go to
  // the base and to the run that follows, but not to the reading, which has a size of its own.
  return "</w:t></w:r><w:r><w:ruby><w:rubyPr><w:rubyAlign w:val=\"center\"/><w:hps w:val=\"12\"/>"
         "<w:hpsRaise w:val=\"21\"/><w:hpsBaseText w:val=\"21\"/><w:lid w:val=\"ja-JP\"/></w:rubyPr><w:rt><w:r>"
         "<w:rPr><w:sz w:val=\"12\"/><w:szCs w:val=\"12\"/></w:rPr><w:t>" +
         reading + "</w:t></w:r></w:rt><w:rubyBase><w:r>" + rpr + "<w:t>" + base +
         "</w:t></w:r></w:rubyBase></w:ruby></w:r><w:r>" + rpr + "<w:t xml:space=\"preserve\">";
}

// A run without properties, which is why the text rows call ruby() without its third argument.
std::string run(const std::string& text) { return "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>"; }

// EXPECT is used because ASSERT works only in functions that return void. On an error the empty
// string goes back, and the caller's comparison goes on with it.
std::string rewrite(const std::string& xml) {
  auto r = rewrite_document_xml(xml);
  EXPECT_TRUE(r.has_value()) << r.error();
  return r.value_or("");
}

// Cuts the opening and closing tags of the run off the output, leaving just what replaced the
// notation. The bar is needed because $1 holds no kanji and would not be taken as a base without
// it. The fixed size does not depend on ruby(), so a change made alike in the helper and the
// rewriter still shows.
TEST(DocxRubyTemplate, IsExactlyTheRubyRunMarkup) {
  const std::string out = rewrite(run("｜$1《$2》"));
  const std::string inner = out.substr(std::string("<w:r><w:t xml:space=\"preserve\">").size());
  const std::string tmpl = inner.substr(0, inner.size() - std::string("</w:t></w:r>").size());
  EXPECT_EQ(tmpl.size(), 352u);
  EXPECT_EQ(tmpl, ruby("$1", "$2"));
}

struct TextCase {
  const char* name;
  std::string text;
  std::string expected;  // the w:t content after the rewrite
};

class DocxRubyText : public testing::TestWithParam<TextCase> {};

TEST_P(DocxRubyText, RewritesTheCharacterData) {
  // Both sides are wrapped by run(), so the tags around the text must come out unchanged as well.
  EXPECT_EQ(rewrite(run(GetParam().text)), run(GetParam().expected));
}

// Without a bar the base is the unbroken row of Han characters just before 《: in 今日は東京《とうきょう》 the
// は ends it, leaving 東京. Here 々 and 〇 count as Han, 〆 and ヶ do not. With ｜ or | the base is
// whatever lies between the bar and 《, so kana and entities may be in it, and a second bar is
// plain text. The reading ends at the first 》. If base or reading is empty, or 》 is missing, the
// text stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Notations, DocxRubyText,
    testing::Values(
        TextCase{"kanji_run_mid_text", "今日は東京《とうきょう》へ", "今日は" + ruby("東京", "とうきょう") + "へ"},
        TextCase{"entity_passes_through", "漢字《A&amp;B》", ruby("漢字", "A&amp;B")},
        TextCase{"entity_in_explicit_base", "｜A&lt;B《えー》", ruby("A&lt;B", "えー")},
        TextCase{"whole_kanji_run", "東京都庁《とちょう》", ruby("東京都庁", "とちょう")},
        TextCase{"bar_limits_base", "東京｜都庁《とちょう》", "東京" + ruby("都庁", "とちょう")},
        TextCase{"iteration_mark_is_han", "人々《ひとびと》", ruby("人々", "ひとびと")},
        TextCase{"ideographic_zero_is_han", "〇《まる》", ruby("〇", "まる")},
        TextCase{"extension_b_is_han", "𠮷野家《よしのや》", ruby("𠮷野家", "よしのや")},
        TextCase{"closing_mark_is_not_han", "〆《しめ》", "〆《しめ》"},
        TextCase{"full_stop_is_not_han", "終わり。《まる》", "終わり。《まる》"},
        TextCase{"small_ke_is_not_han", "一ヶ《か》", "一ヶ《か》"},
        TextCase{"kana_before_kanji_stays", "お茶《ちゃ》", "お" + ruby("茶", "ちゃ")},
        TextCase{"explicit_kana_base", "｜かな《よみ》", ruby("かな", "よみ")},
        TextCase{"explicit_inside_kanji", "漢｜字《じ》", "漢" + ruby("字", "じ")},
        TextCase{"ascii_bar", "A|B《c》", "A" + ruby("B", "c")},
        TextCase{"second_bar_in_base", "｜甲｜乙《おつ》《こう》", ruby("甲｜乙", "おつ") + "《こう》"},
        TextCase{"nested_open_bracket_in_reading", "漢字《か《ん》じ》", ruby("漢字", "か《ん") + "じ》"},
        TextCase{"second_reading_stays", "漢字《かん》《じ》", ruby("漢字", "かん") + "《じ》"},
        TextCase{"empty_base", "｜《よみ》", "｜《よみ》"},
        TextCase{"empty_reading", "漢字《》", "漢字《》"},
        TextCase{"unclosed_reading", "漢字《かんじ", "漢字《かんじ"},
        TextCase{"kana_only", "かな《よみ》", "かな《よみ》"},
        TextCase{"adjacent_notations", "｜甲《こう》乙《おつ》", ruby("甲", "こう") + ruby("乙", "おつ")},
        TextCase{"no_notation", "ただの文。", "ただの文。"}),
    [](const auto& info) { return std::string(info.param.name); });

struct XmlCase {
  // May hold an apostrophe, which the name function below the table strips.
  const char* name;
  std::string xml;
  std::string expected;
};

class DocxRubyMarkup : public testing::TestWithParam<XmlCase> {};

TEST_P(DocxRubyMarkup, TouchesOnlyTextOfRuns) { EXPECT_EQ(rewrite(GetParam().xml), GetParam().expected); }

// Holds two properties, so a row using it shows that the whole w:rPr is copied, not just one
// element.
const std::string bold = "<w:rPr><w:b/><w:rFonts w:eastAsia=\"Noto\"/></w:rPr>";

// Only w:t text changes; attributes, w:instrText and w:delText keep their notation. Bar, base and
// reading must lie in one run: spread over three, they are left alone, and with 東 in one run and
// 京《きょう》 in the next, only 京 becomes the base. Formatting comes from the run that holds the
// notation, so neither the paragraph mark's w:rPr nor that of the run before may leak into the
// ruby.
INSTANTIATE_TEST_SUITE_P(
    Markup, DocxRubyMarkup,
    testing::Values(
        XmlCase{"formatting_stays_with_base_and_rest",
                "<w:r w:rsidR=\"1\">" + bold + "<w:t xml:space=\"preserve\">前｜甲《こう》後</w:t></w:r>",
                "<w:r w:rsidR=\"1\">" + bold + "<w:t xml:space=\"preserve\">前" + ruby("甲", "こう", bold) +
                    "後</w:t></w:r>"},
        XmlCase{"paragraph_mark_properties_are_not_the_run's",
                "<w:pPr><w:rPr><w:b/></w:rPr></w:pPr><w:r><w:t>漢字《かんじ》</w:t></w:r>",
                "<w:pPr><w:rPr><w:b/></w:rPr></w:pPr><w:r><w:t>" + ruby("漢字", "かんじ") + "</w:t></w:r>"},
        XmlCase{"attributes_untouched",
                "<wp:docPr id=\"1\" name=\"Picture\" descr=\"漢字《かんじ》\"/><w:bookmarkStart w:name=\"｜甲《こう》\"/>",
                "<wp:docPr id=\"1\" name=\"Picture\" descr=\"漢字《かんじ》\"/><w:bookmarkStart w:name=\"｜甲《こう》\"/>"},
        XmlCase{"other_elements_untouched",
                "<w:r><w:instrText>漢字《かんじ》</w:instrText></w:r><w:r><w:delText>人《ひと》</w:delText></w:r>",
                "<w:r><w:instrText>漢字《かんじ》</w:instrText></w:r><w:r><w:delText>人《ひと》</w:delText></w:r>"},
        XmlCase{"notation_across_runs_untouched",
                "<w:r><w:t>｜</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>東京</w:t></w:r><w:r><w:t>《とうきょう》</w:t></w:r>",
                "<w:r><w:t>｜</w:t></w:r><w:r><w:rPr><w:i/></w:rPr><w:t>東京</w:t></w:r><w:r><w:t>《とうきょう》</w:t></w:r>"},
        XmlCase{"split_kanji_run_takes_the_part_with_the_reading",
                "<w:r><w:t>東</w:t></w:r><w:r><w:t>京《きょう》</w:t></w:r>",
                "<w:r><w:t>東</w:t></w:r><w:r><w:t>" + ruby("京", "きょう") + "</w:t></w:r>"},
        XmlCase{"tabs_tables_and_empty_text",
                "<w:tbl><w:tr><w:tc><w:r><w:tab/><w:t/><w:t>字《じ》</w:t></w:r></w:tc></w:tr></w:tbl>",
                "<w:tbl><w:tr><w:tc><w:r><w:tab/><w:t/><w:t>" + ruby("字", "じ") + "</w:t></w:r></w:tc></w:tr></w:tbl>"},
        XmlCase{"next_run_without_properties_gets_none",
                "<w:r>" + bold + "<w:t>甲</w:t></w:r><w:r><w:t>乙《おつ》</w:t></w:r>",
                "<w:r>" + bold + "<w:t>甲</w:t></w:r><w:r><w:t>" + ruby("乙", "おつ") + "</w:t></w:r>"}),
    [](const auto& info) {
      // GoogleTest refuses names with other characters than letters, digits and underscores, so
      // "run's" becomes "runs".
      std::string n = info.param.name;
      std::erase(n, '\'');
      return n;
    });

// The bytes FF and FE never occur in UTF-8. Only the start of the message is compared, so the rest
// may say more.
TEST(DocxRubyMarkupErrors, TextThatIsNotUtf8IsRefused) {
  const auto r = rewrite_document_xml("<w:r><w:t>\xFF\xFE</w:t></w:r>");
  ASSERT_FALSE(r.has_value());
  EXPECT_TRUE(r.error().starts_with("word/document.xml is not valid UTF-8")) << r.error();
}

}  // namespace
