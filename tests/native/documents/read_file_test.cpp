/*
 * Writes chosen bytes to a file, reads them through read_file and checks either the text, encoding
 * and line ending or the exact error. One parameterized test runs the whole table, and small tests
 * beside it cover unreadable paths and the JSON form. Together the rows fix the order of
 * detection: a byte order mark decides first, bytes without one are UTF-8 if they are valid as
 * such, and only then is Shift_JIS tried.
 */
#include <gtest/gtest.h>

#include <string>

#include "documents/read_file.hpp"
#include "temp_dir.hpp"

namespace calvenor::documents {
namespace {

// Rows fill these members in order, so an error row has to spell out line_ending to reach error,
// while most success rows stop after encoding.
struct ReadCase {
  // Becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  std::string name;
  std::string bytes;
  // Either the expected result or the expected error text.
  std::string content;
  std::string encoding;
  std::string line_ending = "LF";
  // Empty means the read must succeed; a text here means it must fail with exactly that text.
  std::string error = {};
};

// These strings stand above the table because globals of one file are initialized in order of
// definition, and the rows are built from them.
const std::string bom = "\xEF\xBB\xBF";
const std::string utf16le_mark = "\xFF\xFE";
const std::string utf16be_mark = "\xFE\xFF";
const std::string unsupported =
    "Unsupported encoding detected. Calvenor only supports UTF-8 and Shift_JIS.";

// Error indexes count from after the mark: 40 letters and two 3-byte kana put the bad byte at 46.
// The length covers the bytes that could still begin a character, so E3 81 before `A` gives 2, but
// ED A0 gives 1 because A0 cannot follow ED. Texts holding a NUL pass their length, or they would
// end at it. In utf16le_text, 3D D8 00 DE is the pair D83D DE00, U+1F600. Splitting `"\x81" "A"`
// keeps the letter from being read as another hex digit.
const ReadCase read_cases[] = {
    {"empty_file", "", "", "UTF-8"},
    {"utf8_mark_only", bom, "", "UTF-8"},
    {"utf8_mark_removed", bom + "\xE3\x81\x82\n", "\xE3\x81\x82\n", "UTF-8"},
    {"utf16le_mark_only", utf16le_mark, "", "UTF-8"},
    {"utf16be_mark_only", utf16be_mark, "", "UTF-8"},
    {"byte_80_is_shift_jis", "\x80", "\xC2\x80", "Shift_JIS"},
    {"byte_ff_is_neither", "\xFF", "", "", "LF", unsupported},
    {"marked_invalid_byte", bom + "A\xFF", "", "", "LF", "invalid utf-8 sequence of 1 bytes from index 1"},
    {"marked_truncated_sequence", bom + "A\xE3\x81", "", "", "LF", "incomplete utf-8 byte sequence from index 1"},
    {"marked_two_byte_fault", bom + "\xE3\x81" "A", "", "", "LF", "invalid utf-8 sequence of 2 bytes from index 0"},
    {"marked_three_byte_fault", bom + "\xF0\x9F\x98" "A", "", "", "LF", "invalid utf-8 sequence of 3 bytes from index 0"},
    {"marked_surrogate", bom + "ab\xED\xA0\x80", "", "", "LF", "invalid utf-8 sequence of 1 bytes from index 2"},
    {"marked_overlong", bom + "\xC0\x80", "", "", "LF", "invalid utf-8 sequence of 1 bytes from index 0"},
    {"marked_overlong_three", bom + "\xE0\x80\x80", "", "", "LF", "invalid utf-8 sequence of 1 bytes from index 0"},
    {"marked_above_10ffff", bom + "\xF4\x90\x80\x80", "", "", "LF", "invalid utf-8 sequence of 1 bytes from index 0"},
    {"marked_truncated_emoji", bom + "abc\xF0\x9F\x98", "", "", "LF", "incomplete utf-8 byte sequence from index 3"},
    // The fault sits past the word-at-a-time ASCII run and a run of kana.
    {"marked_fault_after_long_run", bom + std::string(40, 'a') + "\xE3\x81\x82\xE3\x81\x82\xFF", "", "", "LF",
     "invalid utf-8 sequence of 1 bytes from index 46"},
    // Shift_JIS bytes behind a UTF-8 mark are never tried as Shift_JIS.
    {"marked_shift_jis_bytes", bom + "\x93\xFA\x96\x7B", "", "", "LF", "invalid utf-8 sequence of 1 bytes from index 0"},
    {"utf16le_text", utf16le_mark + std::string("A\0\x42\x30\x3D\xD8\x00\xDE", 8), "A\xE3\x81\x82\xF0\x9F\x98\x80", "UTF-8"},
    {"utf16be_text", utf16be_mark + std::string("\0A\x30\x42\xD8\x3D\xDE\x00", 8), "A\xE3\x81\x82\xF0\x9F\x98\x80", "UTF-8"},
    {"utf16le_odd_length", utf16le_mark + std::string("A\0B", 3), "", "", "LF", unsupported},
    {"utf16le_unpaired_high", utf16le_mark + std::string("\x3D\xD8" "A\0", 4), "", "", "LF", unsupported},
    {"utf16le_lone_low", utf16le_mark + std::string("\x00\xDE", 2), "", "", "LF", unsupported},
    {"utf16le_high_at_end", utf16le_mark + std::string("A\0\x3D\xD8", 4), "", "", "LF", unsupported},
    {"utf16_without_mark_is_utf8", std::string("A\0B\0", 4), std::string("A\0B\0", 4), "UTF-8"},
    {"ascii_is_utf8", "plain text\n", "plain text\n", "UTF-8"},
    {"mixed_endings_are_crlf", "a\r\nb\nc", "a\r\nb\nc", "UTF-8", "CRLF"},
    {"lone_cr_is_lf", "a\rb\r", "a\rb\r", "UTF-8", "LF"},
    {"cr_at_end_then_nothing", "a\r", "a\r", "UTF-8", "LF"},
    {"shift_jis_kanji", "\x93\xFA\x96\x7B\x8C\xEA\r\n", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\r\n", "Shift_JIS", "CRLF"},
    {"shift_jis_halfwidth_katakana", "\xB1\xDF", "\xEF\xBD\xB1\xEF\xBE\x9F", "Shift_JIS"},
    {"shift_jis_user_defined_area", "\xF0\x40\xF9\xFC", "\xEE\x80\x80\xEE\x9D\x97", "Shift_JIS"},
    {"shift_jis_lead_at_end", "\x93\xFA\x82", "", "", "LF", unsupported},
    {"shift_jis_bad_trail", "\x82\x20", "", "", "LF", unsupported},
    {"shift_jis_unmapped_pointer", "\x85\x40", "", "", "LF", unsupported},
    {"utf8_kana_stays_utf8", "A\xE3\x81\x82", "A\xE3\x81\x82", "UTF-8"},
};

// TempDirTest already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring a second base.
class ReadFileCases : public testing::TempDirTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadFileCases, DecodesOrRefuses) {
  const ReadCase& c = GetParam();
  write_bytes("doc.txt", c.bytes);
  const auto result = read_file(path("doc.txt"));
  // Error rows leave content and encoding empty as fillers, so they are not compared.
  if (!c.error.empty()) {
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), c.error);
    return;
  }
  ASSERT_TRUE(result.has_value()) << result.error();
  // Line endings stay in the content as they were read. The ending is only reported beside it: a
  // CRLF together with a bare LF reports CRLF, and a lone CR reports LF.
  EXPECT_EQ(result->content, c.content);
  EXPECT_EQ(result->encoding, c.encoding);
  EXPECT_EQ(result->line_ending, c.line_ending);
}

INSTANTIATE_TEST_SUITE_P(Bytes, ReadFileCases, ::testing::ValuesIn(read_cases),
                         [](const auto& info) { return info.param.name; });

using ReadFileErrors = testing::TempDirTest;

TEST_F(ReadFileErrors, MissingFileNamesOsError2) {
  const auto result = read_file(path("absent.txt"));
  ASSERT_FALSE(result.has_value());
  EXPECT_EQ(result.error(), "No such file or directory (os error 2)");
}

TEST_F(ReadFileErrors, DirectoryIsRefused) {
  const auto result = read_file(dir_.string());
  ASSERT_FALSE(result.has_value());
  // 21 is Linux's EISDIR.
  EXPECT_EQ(result.error(), "Is a directory (os error 21)");
}

TEST(FileContentJson, HasThePageKeys) {
  const FileContent file{"text", "Shift_JIS", "CRLF"};
  // Compared as text, which fixes the order of the keys as well as their spelling; the member
  // line_ending appears as `lineEnding`.
  EXPECT_EQ(to_json(file).dump(), R"({"content":"text","encoding":"Shift_JIS","lineEnding":"CRLF"})");
}

}  // namespace
}  // namespace calvenor::documents
