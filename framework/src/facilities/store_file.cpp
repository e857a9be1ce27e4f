#include "facilities/store_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace fw::store {
namespace {

std::string os_error(int err) { return fmt::format("{} (os error {})", std::strerror(err), err); }

class UniqueFd {
 public:
  explicit UniqueFd(int fd) noexcept : fd_(fd) {}
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  ~UniqueFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const noexcept { return fd_; }
  // Closes now, reporting the error close() gives (a late write failure).
  int close() noexcept {
    int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
  }

 private:
  int fd_;
};

// Removes the temporary file unless it was renamed into place.
struct TempFile {
  std::string path;
  bool keep = false;
  ~TempFile() {
    if (!keep && !path.empty()) ::unlink(path.c_str());
  }
};

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(std::size_t(n));
  }
  return 0;
}

}  // namespace

LoadedFile read_store_file(const std::filesystem::path& file) {
  LoadedFile out;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::error_code ec;
    out.state = std::filesystem::exists(file, ec) || ec ? FileState::Unreadable : FileState::Missing;
    return out;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    out.state = FileState::Unreadable;
    return out;
  }
  auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    out.state = FileState::Unreadable;
    return out;
  }
  out.data = std::move(parsed);
  out.state = FileState::Read;
  return out;
}

std::expected<void, std::string> write_store_file(const std::filesystem::path& file, const nlohmann::json& data) {
  std::string text = data.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  std::filesystem::path dir = file.parent_path();
  TempFile tmp{(dir / ("." + file.filename().string() + ".XXXXXX")).string()};
  UniqueFd fd(::mkstemp(tmp.path.data()));
  if (fd.get() < 0) {
    tmp.path.clear();
    return std::unexpected(os_error(errno));
  }
  if (::fchmod(fd.get(), 0600) != 0) return std::unexpected(os_error(errno));
  if (int err = write_all(fd.get(), text)) return std::unexpected(os_error(err));
  if (::fsync(fd.get()) != 0) return std::unexpected(os_error(errno));
  if (int err = fd.close()) return std::unexpected(os_error(err));
  if (::rename(tmp.path.c_str(), file.c_str()) != 0) return std::unexpected(os_error(errno));
  tmp.keep = true;
  // Make the rename itself durable.
  UniqueFd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dfd.get() >= 0) ::fsync(dfd.get());
  return {};
}

}  // namespace fw::store
