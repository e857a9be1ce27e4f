/*
 * Matches argument vectors against a declaration with one positional file, and compares either the
 * JSON the page would see or the exact error text.
 */
#include "framework/facilities.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace fw {
namespace {

// The fourth value says whether the argument is required: false here, true in `strict` below.
const CliDeclaration decl{"Calvenor CLI", {{"filePath", 1, true, false, "Path to the file to open."}}};

TEST(CliMatches, ThePositionalFileOrNothing) {
  auto none = match_cli(decl, {"prog"});
  ASSERT_TRUE(none);
  // An argument not given is still listed, with null and zero occurrences. An empty string that
  // was given differs from it: it counts as one occurrence.
  EXPECT_EQ((*none)["args"]["filePath"], (json{{"value", nullptr}, {"occurrences", 0}}));
  EXPECT_EQ((*none)["subcommand"], nullptr);

  struct Case {
    std::vector<std::string> argv;
    std::string file;
  } cases[] = {
      {{"prog", "/home/u/a b.md"}, "/home/u/a b.md"},
      {{"prog", ""}, ""},
      {{"prog", "--", "-odd-name.md"}, "-odd-name.md"},
  };
  // After `--` a leading dash no longer marks an option, so `-odd-name.md` is the file, while `-x`
  // without it is refused below.
  for (const auto& c : cases) {
    auto m = match_cli(decl, c.argv);
    ASSERT_TRUE(m) << c.argv.back();
    EXPECT_EQ((*m)["args"]["filePath"], (json{{"value", c.file}, {"occurrences", 1}})) << c.argv.back();
  }
}

TEST(CliMatches, ArgumentsOutsideTheDeclarationFail) {
  // The declaration takes one value, so the first name is used up by `filePath` and the error
  // names the second.
  EXPECT_EQ(match_cli(decl, {"prog", "a.md", "b.md"}).error(), "error: unexpected argument 'b.md' found");
  EXPECT_EQ(match_cli(decl, {"prog", "--verbose"}).error(), "error: unexpected argument '--verbose' found");
  EXPECT_EQ(match_cli(decl, {"prog", "-x", "a.md"}).error(), "error: unexpected argument '-x' found");
}

TEST(CliMatches, ARequiredArgumentMustBeGiven) {
  const CliDeclaration strict{"", {{"filePath", 1, true, true, ""}}};
  EXPECT_EQ(match_cli(strict, {"prog"}).error(), "error: the following required arguments were not provided: <filePath>");
}

}  // namespace
}  // namespace fw
