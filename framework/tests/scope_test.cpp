/*
 * Fills a `PathScope` with one file, one flat and one deep directory, and asks it about paths near
 * their edges; `normalise` is checked separately.
 */
#include "scope.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

TEST(PathScope, AdmitsExactlyWhatWasPicked) {
  PathScope s;
  s.add_file("/home/u/out.html");
  s.add_dir("/home/u/flat", false);
  // The closing slash makes no difference: `/home/u/deep` itself is admitted, while
  // `/home/u/deeper` is not, since whole components are compared.
  s.add_dir("/home/u/deep/", true);
  struct Case {
    const char* path;
    bool admitted;
  } cases[] = {
      {"/home/u/out.html", true},
      {"/home/u/out.html.bak", false},
      {"/home/u/other.html", false},
      {"/home/u/flat", true},
      {"/home/u/flat/a.txt", true},
      {"/home/u/flat/sub", true},
      {"/home/u/flat/sub/b.txt", false},
      {"/home/u/deep", true},
      {"/home/u/deep/sub/more/c.txt", true},
      {"/home/u/deeper/c.txt", false},
      {"/home/u/flat/../secret.txt", false},
      {"/home/u/flat/./a.txt", true},
      {"/home/u/deep/x/../../out.html", true},
      {"relative/out.html", false},
      {"/", false},
  };
  // Dots are resolved before the comparison: `deep/x/../../out.html` becomes `/home/u/out.html`,
  // which was picked, while `flat/../secret.txt` leaves the flat directory and is refused.
  for (const auto& c : cases) EXPECT_EQ(s.admits(c.path), c.admitted) << c.path;
}

TEST(PathScope, StartsEmpty) {
  PathScope s;
  EXPECT_FALSE(s.admits("/"));
  EXPECT_FALSE(s.admits("/home/u/a.txt"));
}

TEST(Normalise, MakesAbsoluteAgainstTheBase) {
  EXPECT_EQ(normalise("a/../b.txt", "/base"), "/base/b.txt");
  EXPECT_EQ(normalise("/x/y/", {}), "/x/y");
  EXPECT_EQ(normalise("/abs", "/base"), "/abs");
  // Without a base a relative path stays relative.
  EXPECT_EQ(normalise("rel", {}), "rel");
}

}  // namespace
}  // namespace fw
