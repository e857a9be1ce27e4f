/*
 * Builds a repeatable sample novel from fixed tables, without randomness: equal sizes give equal
 * text. sample_novel makes the chapters, and to_sections and to_markdown turn the same chapters
 * into export input and into Markdown.
 */
#include "sample_novel.hpp"

#include <array>
#include <string_view>

namespace calvenor::testing {
namespace {

constexpr std::array<std::string_view, 10> kNumerals = {"〇", "一", "二", "三", "四", "五", "六", "七", "八", "九"};

// Meant for 0 to 99, as the tens digit indexes a table of ten. A single ten is written without a
// leading one: 10 gives 十, 23 gives 二十三 and 40 gives 四十.
std::string kanji_number(std::size_t n) {
  if (n < 10) return std::string(kNumerals[n]);
  std::string out;
  if (n / 10 > 1) out += kNumerals[n / 10];
  out += "十";
  if (n % 10) out += kNumerals[n % 10];
  return out;
}

constexpr std::array<std::string_view, 8> kSubtitles = {"霧の港",   "硝子の街", "遠い汽笛", "雪解け",
                                                        "夜明け前", "忘れ物",   "約束の丘", "帰り道"};

constexpr std::array<std::string_view, 12> kSentences = {
    "<ruby>黄昏<rt>たそがれ</rt></ruby>の港に、古い汽船がゆっくりと入ってきた。",
    "彼女は<ruby>硝子<rt>ガラス</rt></ruby>の小瓶を握りしめ、波止場の端に立っていた。",
    "「まだ間に合うだろうか」と、少年は誰にともなく<ruby>呟<rt>つぶや</rt></ruby>いた。",
    "雨上がりの石畳には、街灯の光が<ruby>滲<rt>にじ</rt></ruby>んで揺れている。",
    "遠くで<ruby>汽笛<rt>きてき</rt></ruby>が鳴り、鴎が一斉に空へ舞い上がった。",
    "祖母の残した手紙には、見覚えのない地名がいくつも記されていた。",
    "<ruby>蒼穹<rt>そうきゅう</rt></ruby>を渡る風が、丘の上の草を静かに撫でていく。",
    "その夜、町じゅうの時計が一斉に止まったことを、誰も気に留めなかった。",
    "「約束したでしょう」と言って、彼女は少しだけ笑った。",
    "<ruby>灯台<rt>とうだい</rt></ruby>の明かりが、三度、海の上を横切った。",
    "古書店の奥で、埃をかぶった地図が一枚、床に落ちていた。",
    "朝霧の向こうに、まだ名前のない島影がぼんやりと浮かんでいた。",
};

}  // namespace

std::vector<SampleChapter> sample_novel(std::size_t chapter_count, std::size_t bytes_per_chapter) {
  std::vector<SampleChapter> chapters;
  // Runs on across chapters, so a chapter continues the cycle of sentences where the one before
  // stopped.
  std::size_t sentence = 0;
  for (std::size_t c = 1; c <= chapter_count; ++c) {
    SampleChapter chapter;
    chapter.title = "第" + kanji_number(c) + "章　" + std::string(kSubtitles[c % kSubtitles.size()]);
    std::size_t bytes = 0;
    // Counts paragraph bytes without title or tags and ends with the paragraph that reaches the
    // size, so a chapter may run over. Size 0 gives no paragraphs.
    while (bytes < bytes_per_chapter) {
      std::string paragraph = "　";  // full-width indent, as writers type it
      // The bound is read again after each sentence++: from 0 the checks are 0 < 3, 1 < 4, 2 < 5,
      // 3 < 6, then 4 < 3 fails. A paragraph thus takes four sentences and the next starts at a
      // multiple of four again.
      for (std::size_t k = 0; k < 3 + (sentence % 4); ++k) paragraph += kSentences[sentence++ % kSentences.size()];
      bytes += paragraph.size();
      chapter.paragraphs.push_back(std::move(paragraph));
    }
    chapters.push_back(std::move(chapter));
  }
  return chapters;
}

std::vector<EpubSection> to_sections(const std::vector<SampleChapter>& chapters) {
  std::vector<EpubSection> sections;
  for (const auto& chapter : chapters) {
    // The title goes in unescaped, as inline XHTML like the paragraphs.
    std::string content = "<h1>" + chapter.title + "</h1>";
    for (const auto& paragraph : chapter.paragraphs) content += "\n<p>" + paragraph + "</p>";
    sections.push_back({chapter.title, std::move(content)});
  }
  return sections;
}

std::string to_markdown(const std::vector<SampleChapter>& chapters) {
  std::string text;
  for (const auto& chapter : chapters) {
    text += "# " + chapter.title + "\n\n";
    for (const auto& paragraph : chapter.paragraphs) text += paragraph + "\n\n";
  }
  return text;
}

}  // namespace calvenor::testing
