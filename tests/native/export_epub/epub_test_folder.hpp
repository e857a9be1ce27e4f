/*
 * Gives each EPUB test a fresh folder and builds paths into it and to the fixtures, whose location
 * comes from the EPUB_FIXTURES macro.
 */
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace calvenor::testing {

// A fresh folder per test, removed afterwards.
class EpubTestFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "export_epub.XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, so folder_ is set only afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string in_folder(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

inline std::string fixture(const std::string& name) { return std::string(EPUB_FIXTURES) + "/" + name; }

}  // namespace calvenor::testing
