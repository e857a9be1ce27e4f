/*
 * Checks how the program's arguments are matched against a declaration with one optional
 * positional value, and how an argument list is printed. The matching cases run from one table,
 * where a row gives the full argument list and the value expected from it, or says that the match
 * must fail.
 */
#include "shell/command_line.hpp"

#include <gtest/gtest.h>

namespace {

using calvenor::shell::debug_list;
using calvenor::shell::match_command_line;

// Index 1 is the first argument after the program name.
fw::CliDeclaration declaration() {
  fw::CliDeclaration d;
  d.args.push_back({.name = "filePath", .index = 1, .takes_value = true, .required = false, .description = ""});
  return d;
}

TEST(CommandLine, TheFilePathIsTheOnePositionalValue) {
  struct Case {
    std::vector<std::string> argv;
    std::optional<std::string> file;  // nullopt: no value
    // False for an unknown option or a second positional value.
    bool fits = true;
  } cases[] = {
      {{"calvenor2"}, std::nullopt},
      {{"calvenor2", "story.md"}, "story.md"},
      {{"calvenor2", ""}, ""},
      {{"calvenor2", "--", "-dash.md"}, "-dash.md"},
      {{"calvenor2", "--unknown"}, std::nullopt, false},
      {{"calvenor2", "a.md", "b.md"}, std::nullopt, false},
  };
  for (const auto& c : cases) {
    auto m = match_command_line(declaration(), c.argv);
    ASSERT_EQ(m.has_value(), c.fits) << c.argv.back();
    if (!m) continue;
    if (c.file)
      EXPECT_EQ((*m)["filePath"], *c.file);
    else
      EXPECT_TRUE((*m)["filePath"].is_null());
  }
}

TEST(CommandLine, ArgumentListIsPrintedQuotedAndEscaped) {
  EXPECT_EQ(debug_list({"/usr/bin/calvenor2"}), R"(["/usr/bin/calvenor2"])");
  EXPECT_EQ(debug_list({"a b", "say \"hi\"", "C:\\x", "tab\there\n", "\x1b", "日本語.txt"}),
            R"(["a b", "say \"hi\"", "C:\\x", "tab\there\n", "\u{1b}", "日本語.txt"])");
}

}  // namespace
