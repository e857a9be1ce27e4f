#pragma once
// A private folder (mode 0700) for one export's input file, removed with
// everything in it when the run is over, so runs never share or leave files.
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace calvenor::pandoc {

class ScratchDir {
 public:
  // root empty: the system's temporary folder.
  static std::expected<ScratchDir, std::string> create(const std::filesystem::path& root);

  ScratchDir(ScratchDir&& other) noexcept;
  ScratchDir& operator=(ScratchDir&&) = delete;
  ScratchDir(const ScratchDir&) = delete;
  ~ScratchDir();

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit ScratchDir(std::filesystem::path p) : path_(std::move(p)) {}
  std::filesystem::path path_;
};

// Writes bytes to a file that must not exist yet; the error is the OS text.
std::expected<void, std::string> write_new_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace calvenor::pandoc
