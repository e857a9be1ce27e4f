#include "facilities/internal.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

const CliDeclaration decl{"Calvenor CLI", {{"filePath", 1, true, false, "Path to the file to open."}}};

TEST(CliMatches, ThePositionalFileOrNothing) {
  auto none = match_cli(decl, {"prog"});
  ASSERT_TRUE(none);
  EXPECT_EQ((*none)["args"]["filePath"], (json{{"value", nullptr}, {"occurrences", 0}}));
  EXPECT_EQ((*none)["subcommand"], nullptr);

  auto one = match_cli(decl, {"prog", "/home/u/a b.md"});
  ASSERT_TRUE(one);
  EXPECT_EQ((*one)["args"]["filePath"]["value"], "/home/u/a b.md");

  auto dashed = match_cli(decl, {"prog", "--", "-odd-name.md"});
  ASSERT_TRUE(dashed);
  EXPECT_EQ((*dashed)["args"]["filePath"]["value"], "-odd-name.md");
}

TEST(CliMatches, ArgumentsOutsideTheDeclarationFail) {
  EXPECT_EQ(match_cli(decl, {"prog", "a.md", "b.md"}).error(), "error: unexpected argument 'b.md' found");
  EXPECT_EQ(match_cli(decl, {"prog", "--verbose"}).error(), "error: unexpected argument '--verbose' found");
}

}  // namespace
}  // namespace fw
