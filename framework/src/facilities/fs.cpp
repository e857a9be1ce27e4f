// File access for pages, limited to what was picked or dropped this run.
#include "facilities/op.hpp"
#include "framework/facilities.hpp"
#include "framework/posix/io.hpp"
#include "framework/posix/os_error.hpp"
#include "scope.hpp"

#include <fcntl.h>

#include <cerrno>

namespace fw::facilities {
namespace {

namespace stdfs = std::filesystem;

std::expected<stdfs::path, std::string> scoped_path(App& app, const Invocation& inv) {
  auto raw = Args(inv).text("path");
  if (!raw) return std::unexpected(raw.error());
  stdfs::path base;
  if (auto name = ops::opt_text(ops::options(inv), "baseDir"); !name.empty()) {
    auto dir = ops::base_directory(app, name);
    if (!dir) return std::unexpected("unknown base directory: " + name);
    base = *dir;
  }
  stdfs::path p = normalise(*raw, base);
  if (!scopes(app).fs.admits(p)) return std::unexpected("forbidden path: " + p.string());
  return p;
}

std::expected<std::string, std::string> read_all(const stdfs::path& p) { return posix::read_regular_file(p.string()); }

Reply write_all(const stdfs::path& p, std::string_view data, bool append) {
  posix::unique_fd fd(::open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644));
  if (!fd) return std::unexpected(posix::os_error_text(errno));
  if (int error = posix::write_all(fd.get(), data)) return std::unexpected(posix::os_error_text(error));
  if (int error = fd.close()) return std::unexpected(posix::os_error_text(error));
  return json(nullptr);
}

// write_file takes bytes (a Uint8Array, or a list of numbers), or text.
std::expected<std::string, std::string> data_arg(const Invocation& inv) {
  const json& a = inv.args();
  if (a.is_object() && a.contains("data") && a["data"].is_string()) return a["data"].get<std::string>();
  auto bytes = Args(inv).bytes("data");
  if (!bytes) return std::unexpected(bytes.error());
  return std::string(bytes->begin(), bytes->end());
}

std::expected<std::string, std::string> read_scoped(const Call& c) {
  auto p = scoped_path(c.app, c.invocation);
  if (!p) return std::unexpected(p.error());
  return read_all(*p);
}

Reply read_text_file(const Call& c) {
  auto data = read_scoped(c);
  if (!data) return std::unexpected(data.error());
  return json(std::move(*data));
}

Reply read_file(const Call& c) {
  auto data = read_scoped(c);
  if (!data) return std::unexpected(data.error());
  return json::binary(std::vector<std::uint8_t>(data->begin(), data->end()));
}

Reply write_text_file(const Call& c) {
  auto p = scoped_path(c.app, c.invocation);
  if (!p) return std::unexpected(p.error());
  auto data = Args(c.invocation).text("data");
  if (!data) return std::unexpected(data.error());
  return write_all(*p, *data, ops::opt_flag(ops::options(c.invocation), "append"));
}

Reply write_file(const Call& c) {
  auto p = scoped_path(c.app, c.invocation);
  if (!p) return std::unexpected(p.error());
  auto data = data_arg(c.invocation);
  if (!data) return std::unexpected(data.error());
  return write_all(*p, *data, ops::opt_flag(ops::options(c.invocation), "append"));
}

Reply exists(const Call& c) {
  auto p = scoped_path(c.app, c.invocation);
  if (!p) return std::unexpected(p.error());
  std::error_code ec;
  return json(stdfs::exists(*p, ec));
}

Reply read_dir(const Call& c) {
  auto p = scoped_path(c.app, c.invocation);
  if (!p) return std::unexpected(p.error());
  std::error_code ec;
  json out = json::array();
  for (stdfs::directory_iterator it(*p, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    out.push_back({{"name", it->path().filename().string()},
                   {"isDirectory", it->is_directory(e2)},
                   {"isFile", it->is_regular_file(e2)},
                   {"isSymlink", it->is_symlink(e2)}});
  }
  if (ec) return std::unexpected(posix::os_error_text(ec.value()));
  return out;
}

void register_ops(App& app) {
  app.impl().register_ops({
      {"fs|read_text_file", Thread::worker, read_text_file},
      {"fs|read_file", Thread::worker, read_file},
      {"fs|write_text_file", Thread::worker, write_text_file},
      {"fs|write_file", Thread::worker, write_file},
      {"fs|exists", Thread::worker, exists},
      {"fs|read_dir", Thread::worker, read_dir},
  });
}

}  // namespace

Facility fs() {
  return {"fs", [](App& app) -> std::expected<void, std::string> {
            register_ops(app);
            return {};
          },
          {}};
}

}  // namespace fw::facilities
