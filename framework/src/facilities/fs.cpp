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
using ops::Result;

// Turns the call's "path" into a path the page may use, or an error. Each file operation below
// calls this first and touches the disk only with the path returned here.
std::expected<stdfs::path, std::string> scoped_path(App& app, const Invocation& inv) {
  auto raw = Args(inv).text("path");
  if (!raw) return std::unexpected(raw.error());
  stdfs::path base;
  // A base directory is optional; without one, normalise receives an empty base. An unknown name
  // is an error rather than a fallback to some other folder.
  if (auto name = ops::opt_text(ops::options(inv), "baseDir"); !name.empty()) {
    auto dir = ops::base_directory(app, name);
    if (!dir) return std::unexpected("unknown base directory: " + name);
    base = *dir;
  }
  stdfs::path p = normalise(*raw, base);
  // The scope is asked about the normalised path, and that same path is returned, so what was
  // checked is what gets opened.
  if (!scopes(app).fs.admits(p)) return std::unexpected("forbidden path: " + p.string());
  return p;
}

std::expected<std::string, std::string> read_all(const stdfs::path& p) { return posix::read_regular_file(p.string()); }

// Creates the file if needed, then either adds at the end or replaces the content. Truncation
// happens at open, before the first byte is written. The mode 0644 applies to new files and is
// further reduced by the umask.
Result write_all(const stdfs::path& p, std::string_view data, bool append) {
  posix::unique_fd fd(::open(p.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644));
  if (!fd) return std::unexpected(posix::os_error_text(errno));
  if (int error = posix::write_all(fd.get(), data)) return std::unexpected(posix::os_error_text(error));
  // Some file systems report a failed write only at close, so it is done here, where the error can
  // still be returned, and not left to the destructor.
  if (int error = fd.close()) return std::unexpected(posix::os_error_text(error));
  return json(nullptr);
}

// write_file takes bytes as a list of numbers, or text.
std::expected<std::string, std::string> data_arg(const Invocation& inv) {
  // Text is taken as it stands; otherwise the list is turned into raw bytes, so [72, 105] writes
  // "Hi".
  const json& a = inv.args();
  if (a.is_object() && a.contains("data") && a["data"].is_string()) return a["data"].get<std::string>();
  auto bytes = Args(inv).bytes("data");
  if (!bytes) return std::unexpected(bytes.error());
  return std::string(bytes->begin(), bytes->end());
}

// File access can block, so these operations run on a worker and not on the main thread.
void register_ops(App& app) {
  ops::on_worker(app, "fs|read_text_file", [](App& app, const Invocation& inv) -> Result {
    auto p = scoped_path(app, inv);
    if (!p) return std::unexpected(p.error());
    auto data = read_all(*p);
    if (!data) return std::unexpected(data.error());
    return json(std::move(*data));
  });
  ops::on_worker(app, "fs|read_file", [](App& app, const Invocation& inv) -> Result {
    auto p = scoped_path(app, inv);
    if (!p) return std::unexpected(p.error());
    auto data = read_all(*p);
    if (!data) return std::unexpected(data.error());
    json out = json::array();
    // The unsigned char keeps bytes in 0 to 255: 0xE9 goes out as 233, where a signed char would
    // give -23.
    for (unsigned char c : *data) out.push_back(c);
    return out;
  });
  ops::on_worker(app, "fs|write_text_file", [](App& app, const Invocation& inv) -> Result {
    auto p = scoped_path(app, inv);
    if (!p) return std::unexpected(p.error());
    auto data = Args(inv).text("data");
    if (!data) return std::unexpected(data.error());
    return write_all(*p, *data, ops::opt_flag(ops::options(inv), "append"));
  });
  ops::on_worker(app, "fs|write_file", [](App& app, const Invocation& inv) -> Result {
    auto p = scoped_path(app, inv);
    if (!p) return std::unexpected(p.error());
    auto data = data_arg(inv);
    if (!data) return std::unexpected(data.error());
    return write_all(*p, *data, ops::opt_flag(ops::options(inv), "append"));
  });
  // A path outside the scope is an error, not false. A failed lookup, such as a parent that cannot
  // be searched, gives false.
  ops::on_worker(app, "fs|exists", [](App& app, const Invocation& inv) -> Result {
    auto p = scoped_path(app, inv);
    if (!p) return std::unexpected(p.error());
    std::error_code ec;
    return json(stdfs::exists(*p, ec));
  });
  ops::on_worker(app, "fs|read_dir", [](App& app, const Invocation& inv) -> Result {
    auto p = scoped_path(app, inv);
    if (!p) return std::unexpected(p.error());
    std::error_code ec;
    json out = json::array();
    for (stdfs::directory_iterator it(*p, ec), end; !ec && it != end; it.increment(ec)) {
      // A separate error code for each entry: a file that vanishes during the listing gets false
      // flags, while ec stays reserved for the walk and neither stops it nor fails the call.
      std::error_code e2;
      out.push_back({{"name", it->path().filename().string()},
                     {"isDirectory", it->is_directory(e2)},
                     {"isFile", it->is_regular_file(e2)},
                     {"isSymlink", it->is_symlink(e2)}});
    }
    // The loop ends alike on completion and on failure; ec tells them apart, and a partial list is
    // dropped.
    if (ec) return std::unexpected(posix::os_error_text(ec.value()));
    return out;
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
