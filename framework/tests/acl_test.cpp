/*
 * Checks the permission table in two ways: the shipped capability files against a list of labels
 * and operations, and small tables built in place for the matching rules. Throughout, check()
 * returns nullopt when the operation is allowed and the refusal text otherwise, so EXPECT_TRUE on
 * its result means refused.
 */
#include "framework/acl.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fw {
namespace {

std::string read(const std::string& name) {
  std::ifstream in(std::string(FW_TEST_CAPABILITIES_DIR) + "/" + name);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Merges both files into one table, so a label such as "main" can hold grants from either.
Permissions shipped() {
  std::vector<PermissionSet> sets;
  for (const char* f : {"page-facilities.json", "main-window-extras.json"}) sets.push_back(*parse_permission_set(read(f)));
  return *build_permissions(sets);
}

struct Case {
  const char* label;
  const char* op;
  bool allowed;
};

// GoogleTest finds this by overload and uses it to show the parameter readably in its output.
void PrintTo(const Case& c, std::ostream* os) { *os << c.label << " " << c.op; }

class ShippedLists : public ::testing::TestWithParam<Case> {};

TEST_P(ShippedLists, GrantOrRefuseWithTheExactText) {
  // Static, so the files are read and the table built once, for the first case, and shared by the
  // rest.
  static const Permissions table = shipped();
  const Case& c = GetParam();
  auto r = table.check(c.label, c.op);
  if (c.allowed)
    EXPECT_EQ(r, std::nullopt);
  else
    EXPECT_EQ(r, "Command plugin:" + std::string(c.op) + " not allowed by ACL");
}

INSTANTIATE_TEST_SUITE_P(Grants, ShippedLists,
                         ::testing::Values(Case{"shortcut", "window|close", true},
                                           Case{"shortcut", "window|maximize", false},
                                           Case{"main", "window-state|save_window_state", true},
                                           Case{"settings", "window-state|save_window_state", false},
                                           Case{"main", "cli|cli_matches", true},
                                           Case{"terminal", "cli|cli_matches", false},
                                           Case{"ai_chat", "window|internal_toggle_maximize", true},
                                           Case{"markdown", "fs|write_text_file", true},
                                           Case{"main", "fs|remove", false},
                                           Case{"main", "clipboard|read_image", false},
                                           Case{"opencode", "window|close", false},
                                           Case{"silly_tavern", "event|emit", false},
                                           Case{"main*", "window|close", false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           // GoogleTest names may hold only letters, digits and underscores, and
                           // must be unique within the suite: "shortcut" with "window|close"
                           // becomes shortcut_window_close_allowed.
                           std::string name = std::string(info.param.label) + "_" + info.param.op;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name + (info.param.allowed ? "_allowed" : "_refused");
                         });

TEST(ShippedListsShape, PageFacilitiesGrant132OperationsAndTheExtrasFour) {
  auto pages = parse_permission_set(read("page-facilities.json"));
  auto extras = parse_permission_set(read("main-window-extras.json"));
  ASSERT_TRUE(pages && extras);
  EXPECT_EQ(pages->permissions.size(), 132u);  // the listed operations, the store's set_many, the whole-file asset read and a see-through window's compositing
  EXPECT_EQ(pages->windows.size(), 9u);
  EXPECT_EQ(extras->permissions.size(), 4u);
  auto table = shipped();
  EXPECT_TRUE(table.denied.empty());
  EXPECT_TRUE(table.knows_window("terminal"));
  // An unlisted label is unknown to the table as a whole, not just refused single operations.
  EXPECT_FALSE(table.knows_window("opencode"));
}

// win-b matches both sets: the denial takes close away from it, while show, which nothing denies,
// still comes through the "win-*" grant. The last check passes false as the third argument and is
// refused, although win-a holds that permission.
TEST(PermissionTable, DeniedEntriesWinAndOnlyTheOwnOriginMatches) {
  std::vector<PermissionSet> sets = {
      {"all", {"win-*"}, {}, {"window:allow-close", "window:allow-show"}},
      {"no-close", {"win-b"}, {}, {"window:deny-close"}},
  };
  auto table = build_permissions(sets);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->check("win-a", "window|close"), std::nullopt);
  EXPECT_TRUE(table->check("win-b", "window|close"));
  EXPECT_EQ(table->check("win-b", "window|show"), std::nullopt);
  EXPECT_TRUE(table->check("win-a", "win-a", false, "window|show"));
}

// The set names no windows, only the web view "panel". Any window holding that view is granted,
// but a window that is itself labelled "panel" with another view is not.
TEST(PermissionTable, WebViewPatternsGrantToo) {
  auto table = build_permissions({{"views", {}, {"panel"}, {"event:allow-emit"}}});
  ASSERT_TRUE(table);
  EXPECT_EQ(table->check("any", "panel", true, "event|emit"), std::nullopt);
  EXPECT_TRUE(table->check("panel", "other", true, "event|emit"));
}

// In turn: an unclosed bracket in a pattern, a permission without a colon, one without the allow-
// or deny- prefix, a set without an identifier, and windows given as a string instead of an array.
TEST(PermissionTable, BuildingFailsOnBadDeclarations) {
  EXPECT_FALSE(build_permissions({{"bad-glob", {"main["}, {}, {"window:allow-close"}}}));
  EXPECT_FALSE(build_permissions({{"bad-perm", {"main"}, {}, {"window-close"}}}));
  EXPECT_FALSE(build_permissions({{"bad-perm", {"main"}, {}, {"window:close"}}}));
  EXPECT_FALSE(parse_permission_set(R"({"windows": ["main"]})"));
  EXPECT_FALSE(parse_permission_set(R"({"identifier": "x", "windows": "main"})"));
}

// A pattern must cover the whole text, so "main" does not match "main2". In paths * stays within
// one segment, ** spans several, and ? stands for a single character, which is why "ab" fails.
TEST(Glob, LabelsAndPaths) {
  EXPECT_TRUE(glob_match("main", "main"));
  EXPECT_FALSE(glob_match("main", "main2"));
  EXPECT_TRUE(glob_match("ai_*", "ai_chat"));
  EXPECT_TRUE(glob_match("[ab]x", "bx"));
  EXPECT_TRUE(path_glob_match("**", "/any/where/at/all"));
  EXPECT_TRUE(path_glob_match("/home/**/x.png", "/home/a/b/x.png"));
  EXPECT_TRUE(path_glob_match("/home/*/x.png", "/home/a/x.png"));
  EXPECT_FALSE(path_glob_match("/home/*/x.png", "/home/a/b/x.png"));
  EXPECT_FALSE(path_glob_match("/home/?", "/home/ab"));
}

}  // namespace
}  // namespace fw
