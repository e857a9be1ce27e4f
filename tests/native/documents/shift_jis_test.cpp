/*
 * Checks the Shift_JIS conversion with fixed text and byte pairs, with every two-byte combination
 * in the lead and trail ranges, and with whole files saved and read again. A character the encoder
 * cannot write becomes a decimal reference such as `&#128512;`, which reads back as those plain
 * characters. The generated novel therefore uses only characters that have a two-byte form, so
 * that it can be expected back unchanged.
 */
#include "documents/shift_jis.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "documents/read_file.hpp"
#include "documents/utf8.hpp"
#include "documents/write_file.hpp"
#include "temp_dir.hpp"

namespace calvenor::documents {
namespace {

// Borrows the string's memory, so the string has to outlive the span; the callers here pass named
// locals.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct EncodeCase {
  std::string name;
  std::string text;   // UTF-8
  std::string bytes;  // Shift_JIS
};

// References carry the code point in decimal: U+1F600 is 128512 and U+E000 is 57344. A malformed
// byte counts as U+FFFD, hence 65533. The yen sign, overline and minus sign share the bytes of
// other characters, so they do not read back as themselves.
const EncodeCase encode_cases[] = {
    {"ascii", "Hello, ~\\", "Hello, ~\\"},
    {"kanji_and_kana", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\x82", "\x93\xFA\x96\x7B\x8C\xEA\x82\xA0"},
    {"halfwidth_katakana", "\xEF\xBD\xB1", "\xB1"},
    {"u0080_single_byte", "\xC2\x80", "\x80"},
    {"yen_sign_is_backslash_byte", "\xC2\xA5", "\x5C"},
    {"overline_is_tilde_byte", "\xE2\x80\xBE", "\x7E"},
    {"minus_sign_as_fullwidth_hyphen_minus", "\xE2\x88\x92", "\x81\x7C"},
    // Lowest pointer outside the skipped NEC duplicates: the row-2 form.
    {"because_takes_row_2", "\xE2\x88\xB5", "\x81\xE6"},
    // Small roman numeral one: only in the extension rows, the IBM form wins.
    {"roman_numeral_takes_ibm_row", "\xE2\x85\xB0", "\xFA\x40"},
    {"emoji_as_reference", "\xE7\x8C\xAB\xF0\x9F\x98\x80", "\x94\x4C&#128512;"},
    {"private_use_as_reference", "\xEE\x80\x80", "&#57344;"},
    {"latin_e_acute_as_reference", "caf\xC3\xA9", "caf&#233;"},
    {"malformed_input_as_replacement", "a\xFF" "b", "a&#65533;b"},
    {"crlf_kept", "a\r\nb\n", "a\r\nb\n"},
};

class EncodeShiftJis : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeShiftJis, WritesStandardBytes) {
  EXPECT_EQ(encode_shift_jis(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Texts, EncodeShiftJis, ::testing::ValuesIn(encode_cases),
                         [](const auto& info) { return info.param.name; });

TEST(DecodeShiftJis, EveryMappedPairDecodesToOneCharacterThatEncodesBackUnlessDuplicate) {
  int mapped = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead >= 0xA0 && lead < 0xE0) continue;  // single bytes, not leads
    // The valid trails number 188: 63 from 40 to 7E and 125 from 80 to FC. Ten user-defined leads,
    // F0 to F9, give the 1880 counted at the end.
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const std::string pair{static_cast<char>(lead), static_cast<char>(trail)};
      const auto text = decode_shift_jis(bytes_of(pair));
      if (!text) continue;
      ++mapped;
      std::size_t pos = 0;
      // Moves pos past one character; if it then equals the size, there is no second one.
      next_code_point(*text, pos);
      ASSERT_EQ(pos, text->size()) << "one character for " << lead << "," << trail;
      // Encoding it back gives two bytes (or a reference for the
      // user-defined area) that decode to the same character.
      const std::string again = encode_shift_jis(*text);
      if (again.starts_with("&#")) continue;
      // Characters are compared, not bytes, because a character with two pairs encodes to just one
      // of them: U+2235 comes out as 81 E6 whichever pair it was read from.
      EXPECT_EQ(decode_shift_jis(bytes_of(again)), text);
    }
  }
  // The index's 7724 entries and the 1880 of the user-defined area.
  EXPECT_EQ(mapped, 7724 + 1880);
}

// A novel-sized document: kana, kanji and punctuation in lines of prose.
std::string make_novel(std::size_t target_bytes) {
  std::vector<char32_t> alphabet;
  for (char32_t c = 0x3041; c <= 0x3093; ++c) alphabet.push_back(c);
  for (char32_t c = 0x30A1; c <= 0x30F6; ++c) alphabet.push_back(c);
  for (char32_t c = 0x4E00; c <= 0x9FA0; ++c) {
    std::string one;
    append_utf8(one, c);
    // Keeps the kanji that have a pair. One without would come out as a reference of eight bytes,
    // such as `&#19970;`.
    if (encode_shift_jis(one).size() == 2) alphabet.push_back(c);
  }
  for (char32_t c : {U'。', U'、', U'「', U'」', U'ー', U'…'}) alphabet.push_back(c);
  // A fixed seed repeats the same text on each run with the same standard library; the
  // distributions may differ between libraries.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
  std::uniform_int_distribution<int> line_length(10, 120);
  std::string text;
  // A line starts only below the target and adds at most 120 characters of 3 bytes and a newline,
  // 361 bytes, so the spare 512 avoids a reallocation.
  text.reserve(target_bytes + 512);
  while (text.size() < target_bytes) {
    for (int n = line_length(random); n > 0; --n) append_utf8(text, alphabet[pick(random)]);
    text += "\n";
  }
  return text;
}

using ShiftJisRoundTrip = testing::TempDirTest;

TEST_F(ShiftJisRoundTrip, NovelSizedDocumentComesBackIdentical) {
  const std::string novel = make_novel(6 * 1024 * 1024);
  ASSERT_TRUE(write_file(path("novel.txt"), novel, "Shift_JIS").has_value());
  const std::string saved = read_bytes("novel.txt");
  // A reference in the file would mean that a character was not encoded, and it would not come
  // back as itself.
  EXPECT_EQ(saved.find("&#"), std::string::npos);
  EXPECT_LT(saved.size(), novel.size());  // two bytes per character instead of three
  const auto read = read_file(path("novel.txt"));
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->encoding, "Shift_JIS");
  EXPECT_EQ(read->line_ending, "LF");
  // Compared as a bool, so that a mismatch does not print megabytes of text.
  EXPECT_TRUE(read->content == novel);
}

TEST_F(ShiftJisRoundTrip, EmojiIsSavedAsReference) {
  const std::string text = "\xE7\x8C\xAB\xF0\x9F\x98\x80\n";  // 猫😀
  ASSERT_TRUE(write_file(path("cat.txt"), text, "Shift_JIS").has_value());
  EXPECT_EQ(read_bytes("cat.txt"), "\x94\x4C&#128512;\n");
  const auto read = read_file(path("cat.txt"));
  ASSERT_TRUE(read.has_value());
  // The reference stays as text and is not turned back into the emoji, so this save cannot be
  // undone by reading.
  EXPECT_EQ(read->content, "\xE7\x8C\xAB&#128512;\n");
  EXPECT_EQ(read->encoding, "Shift_JIS");
}

TEST_F(ShiftJisRoundTrip, RealDocumentFixtureReadsAsShiftJis) {
  const auto read = read_file(CALVENOR_DOCUMENTS_FIXTURES "/shift_jis_story.txt");
  ASSERT_TRUE(read.has_value()) << read.error();
  EXPECT_EQ(read->encoding, "Shift_JIS");
  EXPECT_EQ(read->line_ending, "CRLF");
  std::ifstream expected_file(CALVENOR_DOCUMENTS_FIXTURES "/shift_jis_story.utf8.txt", std::ios::binary);
  const std::string expected{std::istreambuf_iterator<char>(expected_file), std::istreambuf_iterator<char>()};
  // Content keeps its line endings, so the UTF-8 copy must have CRLF too. A copy that could not be
  // opened would read as empty and fail here against any real text.
  EXPECT_EQ(read->content, expected);
}

}  // namespace
}  // namespace calvenor::documents
