/*
 * Gives each test its own directory under the system's temporary folder and deletes it afterwards.
 * SetUp must succeed before the helpers are used, since they resolve names against dir_.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace calvenor::documents::testing {

// A fresh folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "calvenor-docs-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, which is why pattern is a mutable
    // string and is copied to dir_ only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    // Owner rights are added back first, so a folder whose write bit a test removed can still be
    // emptied. Errors go to the ignored code instead of throwing.
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void write_bytes(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out << bytes;
  }

  std::string read_bytes(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Names in the folder, sorted, to see what a save left behind.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      found.push_back(entry.path().filename().string());
    }
    // Directory iteration has no fixed order; sorting by byte puts names with a leading dot before
    // those starting with letters.
    std::sort(found.begin(), found.end());
    return found;
  }

  std::filesystem::path dir_;
};

}  // namespace calvenor::documents::testing
