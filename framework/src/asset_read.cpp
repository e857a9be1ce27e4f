// A local-file URL read in one piece through the bridge. The engine hands a
// scheme's answer to the page in 8 KB pieces, some 30 MB/s here, so a page
// that reads a whole file as bytes (a board of thousands of entries) waited
// tens of milliseconds a megabyte; the bridge's shared memory takes a few.
// The file is chosen and refused exactly as the scheme does it.
#include "app_impl.hpp"
#include "asset_file.hpp"

#include <libsoup/soup.h>

#include <vector>

namespace fw {
namespace {

constexpr std::string_view kPrefix = "asset://localhost";

json answer(int status, std::vector<std::uint8_t> body = {}, std::string type = "text/plain") {
  return {{"status", status},
          {"statusText", soup_status_get_phrase(guint(status))},
          {"type", std::move(type)},
          {"body", json::binary(std::move(body))}};
}

// {url} -> {status, statusText, type, body}; a refusal is a status, as a fetch would see it.
Reply read(const Call& c, const std::string& url) {
  std::string_view rest(url);
  if (!rest.starts_with(kPrefix) || !rest.substr(kPrefix.size()).starts_with('/'))
    return std::unexpected("not a local-file URL: " + url);
  rest.remove_prefix(kPrefix.size());
  rest = rest.substr(0, rest.find_first_of("?#"));
  auto file = open_asset(c.app, rest);
  if (!file) return answer(file.error());
  auto bytes = read_asset_bytes<std::vector<std::uint8_t>>(file->fd.get(), 0, file->size);
  if (!bytes) return answer(bytes.error());
  return answer(200, std::move(*bytes), std::move(file->type));
}

}  // namespace

void register_asset_ops(App& app) {
  app.impl().register_ops({{"asset|read", Thread::worker, handler(read, arg::text("url"))}});
}

}  // namespace fw
