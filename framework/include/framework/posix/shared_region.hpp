#pragma once
// Memory the program and its web process both map: an anonymous memory file
// whose descriptor travels with a bridge message. A region is kept and
// reused, since fresh pages of megabytes cost more to fault in than the copy
// they carry.
#include <cstddef>
#include <expected>
#include <string>

#include "framework/posix/unique_fd.hpp"

namespace fw::posix {

class shared_region {
 public:
  // A new region of at least `capacity` bytes, mapped for reading and writing.
  static std::expected<shared_region, std::string> create(std::size_t capacity);
  // The first `length` bytes of the region behind `fd` (owned from now on).
  // Refused when the file is shorter than that.
  static std::expected<shared_region, std::string> map(unique_fd fd, std::size_t length);

  shared_region(shared_region&& other) noexcept;
  shared_region& operator=(shared_region&& other) noexcept;
  shared_region(const shared_region&) = delete;
  shared_region& operator=(const shared_region&) = delete;
  ~shared_region();

  char* data() const noexcept { return data_; }
  std::size_t size() const noexcept { return size_; }
  int fd() const noexcept { return fd_.get(); }

 private:
  shared_region(unique_fd fd, char* data, std::size_t size) noexcept : fd_(std::move(fd)), data_(data), size_(size) {}
  void unmap() noexcept;

  unique_fd fd_;
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// The size of the file behind `fd`, or -1.
long long file_size(int fd) noexcept;

}  // namespace fw::posix
