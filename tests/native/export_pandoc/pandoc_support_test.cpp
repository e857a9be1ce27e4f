/*
 * Tests three steps around a pandoc run without needing pandoc itself: turning raw bytes into
 * valid UTF-8, reading a version from program output to choose the HTML embedding option, and
 * choosing which program to run. The first two go through tables of input and expected result. The
 * last uses empty files in a scratch folder, since only their existence counts.
 */
#include <gtest/gtest.h>

#include "export/pandoc/pandoc_locate.hpp"
#include "export/pandoc/pandoc_lossy_utf8.hpp"
#include "export/pandoc/pandoc_version.hpp"
#include "test_support.hpp"

using namespace calvenor::pandoc;

namespace {

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  const std::string fffd = "\xEF\xBF\xBD";
  // One replacement stands for a cut-off start of a valid character, or else for a single byte.
  // After \xED no second byte above \x9F may follow, so \xED\xA0\x80 gives three, while the
  // cut-off \xF0\x9F gives one. The literal "a\xFF" "b" is split because b would count as a hex
  // digit.
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", ""},
      {"エラー: file\n", "エラー: file\n"},
      {"a\xFF" "b", "a" + fffd + "b"},
      {"\xE3\x81" "x", fffd + "x"},          // truncated kana: one replacement
      {"\xC0\xAF", fffd + fffd},            // overlong lead byte is never valid
      {"\xED\xA0\x80", fffd + fffd + fffd}, // surrogate
      {"\xF0\x9F\x98\x80\xF0\x9F", "\xF0\x9F\x98\x80" + fffd},
      {"\x80\x80", fffd + fffd},
  };
  for (const auto& [in, expected] : cases) EXPECT_EQ(utf8_lossy(in), expected) << testing::PrintToString(in);
}

TEST(PandocVersion, ChoosesTheEmbeddingOptionTheProgramKnows) {
  struct Case {
    std::string output;
    std::optional<HtmlEmbedding> expected;
  };
  const std::vector<Case> cases{
      {"pandoc 2.17.1.1\nCompiled with pandoc-types 1.22.2.1", HtmlEmbedding::self_contained},
      {"pandoc 2.18\n", HtmlEmbedding::self_contained},
      {"pandoc 2.19\n", HtmlEmbedding::embed_resources},
      {"pandoc.exe 3.1.11\n", HtmlEmbedding::embed_resources},
      {"pandoc 1.19.2.4\n", HtmlEmbedding::self_contained},
      {"something else 9.9", std::nullopt},
      {"pandoc x.y", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto v = parse_pandoc_version(c.output);
    ASSERT_EQ(v.has_value(), c.expected.has_value()) << c.output;
    if (v) {
      EXPECT_EQ(html_embedding_for(*v), *c.expected) << c.output;
    }
  }
}

TEST(FindPandoc, SettingThenInstallPathsThenBareName) {
  test_support::TempDir dir;
  const auto setting = (dir / "my-pandoc").string();
  const auto installed = (dir / "installed").string();
  const auto missing = (dir / "nothing").string();
  test_support::write_file(setting, "");
  test_support::write_file(installed, "");
  const std::vector<std::filesystem::path> paths{missing, installed};

  EXPECT_EQ(find_pandoc(setting, paths), setting);
  EXPECT_EQ(find_pandoc(dir.path().string(), paths), dir.path().string()) << "a folder counts as existing";
  // A setting that is missing, empty or absent gives way to the first install path that exists;
  // with none left, the bare name remains.
  EXPECT_EQ(find_pandoc(missing, paths), installed);
  EXPECT_EQ(find_pandoc(std::string(), paths), installed);
  EXPECT_EQ(find_pandoc(std::nullopt, paths), installed);
  EXPECT_EQ(find_pandoc(missing, {missing}), "pandoc");
}

}  // namespace
