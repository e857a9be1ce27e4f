/*
 * Wraps memory that can be shared through a file descriptor. create() makes a new memfd, sizes it
 * and maps it, while map() takes over an existing descriptor and maps a stated length of it. Both
 * go through map_fd and pass descriptor, address and length to one object, which unmaps when it is
 * destroyed. Failures come back as text in the expected value.
 */
#include "framework/posix/shared_region.hpp"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "framework/posix/os_error.hpp"

namespace fw::posix {
namespace {

std::expected<char*, std::string> map_fd(int fd, std::size_t length) {
  // mmap rejects a zero length, so an empty region counts as success with a null address, which
  // unmap() later skips.
  if (length == 0) return nullptr;
  // Populated in one call: faulting megabytes in page by page costs far more.
  void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
  if (p == MAP_FAILED) return std::unexpected(os_error_text(errno));
  return static_cast<char*>(p);
}

}  // namespace

long long file_size(int fd) noexcept {
  struct stat st {};
  return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

std::expected<shared_region, std::string> shared_region::create(std::size_t capacity) {
  unique_fd fd(::memfd_create("calvenor-bridge", MFD_CLOEXEC));
  if (!fd) return std::unexpected(os_error_text(errno));
  if (::ftruncate(fd.get(), static_cast<off_t>(capacity)) != 0) return std::unexpected(os_error_text(errno));
  auto data = map_fd(fd.get(), capacity);
  if (!data) return std::unexpected(data.error());
  return shared_region(std::move(fd), *data, capacity);
}

std::expected<shared_region, std::string> shared_region::map(unique_fd fd, std::size_t length) {
  const long long size = file_size(fd.get());
  if (size < 0) return std::unexpected(os_error_text(errno));
  // Touching pages past the end of a file raises SIGBUS, so a 4096-byte file is refused for a
  // length of 5000. The cast is exact because negative sizes returned above.
  if (static_cast<unsigned long long>(size) < length) return std::unexpected(std::string("the shared region is shorter than its message"));
  auto data = map_fd(fd.get(), length);
  if (!data) return std::unexpected(data.error());
  return shared_region(std::move(fd), *data, length);
}

shared_region::shared_region(shared_region&& other) noexcept
    : fd_(std::move(other.fd_)), data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

shared_region& shared_region::operator=(shared_region&& other) noexcept {
  if (this != &other) {
    // The old mapping must go while data_ and size_ still describe it.
    unmap();
    fd_ = std::move(other.fd_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

shared_region::~shared_region() { unmap(); }

void shared_region::unmap() noexcept {
  if (data_) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace fw::posix
