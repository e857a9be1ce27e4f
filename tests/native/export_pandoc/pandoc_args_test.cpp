/*
 * Checks the argument list that build_pandoc_args makes for a pandoc run, word for word and in
 * order. cases() holds a table that pairs a request with the complete list it must give, and the
 * parameterized test turns each row into a PandocArgsRequest and compares the two. The paths are
 * shared constants, so a row spells out only what its format, direction, metadata and embedding
 * choice change. A separate test covers format names that must be refused with an error.
 */
#include <gtest/gtest.h>

#include "export/pandoc/pandoc_args.hpp"

using calvenor::pandoc::build_pandoc_args;
using calvenor::pandoc::HtmlEmbedding;
using calvenor::pandoc::PandocArgsRequest;
using nlohmann::json;
using Args = std::vector<std::string>;

namespace {

struct ArgsCase {
  const char* name;
  std::string format;
  bool vertical;
  json metadata;
  HtmlEmbedding embedding;
  // The complete list, input path first; a missing, extra or moved argument fails the case.
  Args expected;
};

const std::string in = "/tmp/run/calvenor_input.md";
const std::string out = "/home/u/本.out";
// The expected style sheets are the request's resource_dir, "/res", plus styles/ and a file name,
// so both constants must change together with the value passed in the test below.
const std::string epub_css = "/res/styles/epubvertical.css";
const std::string html_css = "/res/styles/vertical.css";
const json full = {{"title", "題名"}, {"author", "著者"}, {"cover", "/img/表紙.png"}};

// Vertical text adds a style sheet for epub and html but nothing for docx, and only epub also gets
// the right-to-left page direction. An empty title still gives "title=", while an empty cover
// gives no option. Members that are not strings, and metadata that is not an object, leave just
// lang=ja-JP.
std::vector<ArgsCase> cases() {
  const auto E = HtmlEmbedding::embed_resources;
  return {
      {"epub_vertical_full", "epub", true, full, E,
       {in, "--standalone", "--metadata", "title=題名", "--metadata", "author=著者", "--metadata", "lang=ja-JP", "-o",
        out, "--css", epub_css, "--metadata", "page-progression-direction=rtl", "--epub-cover-image=/img/表紙.png"}},
      {"epub_horizontal_cover", "epub", false, full, E,
       {in, "--standalone", "--metadata", "title=題名", "--metadata", "author=著者", "--metadata", "lang=ja-JP", "-o",
        out, "--epub-cover-image=/img/表紙.png"}},
      {"epub_empty_cover_and_empty_strings", "epub", true, json{{"title", ""}, {"author", ""}, {"cover", ""}}, E,
       {in, "--standalone", "--metadata", "title=", "--metadata", "author=", "--metadata", "lang=ja-JP", "-o", out,
        "--css", epub_css, "--metadata", "page-progression-direction=rtl"}},
      {"epub_non_string_members_ignored", "epub", false, json{{"title", 3}, {"author", nullptr}, {"cover", true}}, E,
       {in, "--standalone", "--metadata", "lang=ja-JP", "-o", out}},
      {"html_vertical_embed", "html", true, json{{"title", "題名"}, {"author", ""}, {"cover", "/c.png"}}, E,
       {in, "--standalone", "--metadata", "title=題名", "--metadata", "author=", "--metadata", "lang=ja-JP", "-o", out,
        "--embed-resources", "--standalone", "--css", html_css}},
      {"html_horizontal_old_pandoc", "html", false, json::object(), HtmlEmbedding::self_contained,
       {in, "--standalone", "--metadata", "lang=ja-JP", "-o", out, "--self-contained", "--standalone"}},
      {"docx_empty_metadata", "docx", false, json::object(), E, {in, "--standalone", "--metadata", "lang=ja-JP", "-o", out}},
      {"docx_ignores_vertical_and_cover", "docx", true, full, E,
       {in, "--standalone", "--metadata", "title=題名", "--metadata", "author=著者", "--metadata", "lang=ja-JP", "-o",
        out}},
      {"metadata_null", "docx", false, nullptr, E, {in, "--standalone", "--metadata", "lang=ja-JP", "-o", out}},
      {"metadata_array", "epub", false, json::array({"title", "x"}), E,
       {in, "--standalone", "--metadata", "lang=ja-JP", "-o", out}},
      {"metadata_string", "epub", false, "title=x", E, {in, "--standalone", "--metadata", "lang=ja-JP", "-o", out}},
  };
}

class PandocArgs : public testing::TestWithParam<ArgsCase> {};

TEST_P(PandocArgs, BuildsTheListInOrder) {
  const auto& c = GetParam();
  const auto args = build_pandoc_args(PandocArgsRequest{.input_path = in,
                                                        .output_path = out,
                                                        .format = c.format,
                                                        .is_vertical = c.vertical,
                                                        .metadata = c.metadata,
                                                        .resource_dir = "/res",
                                                        .html_embedding = c.embedding});
  // Stops here on failure, since the next line dereferences the result.
  ASSERT_TRUE(args.has_value()) << args.error();
  EXPECT_EQ(*args, c.expected);
}

// The row's name becomes the end of the test's name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, PandocArgs, testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Covers wrong case, an unknown name, an empty name and a trailing blank: matching must neither
// fold case nor trim.
TEST(PandocArgsFormat, OnlyTheExactLowerCaseNamesAreAccepted) {
  for (const char* format : {"EPUB", "pdf", "", "docx ", "Html"}) {
    PandocArgsRequest request;
    request.input_path = in;
    request.output_path = out;
    request.format = format;
    const auto args = build_pandoc_args(request);
    ASSERT_FALSE(args.has_value()) << format;
    EXPECT_EQ(args.error(), "Unsupported format");
  }
}

}  // namespace
