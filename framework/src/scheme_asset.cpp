// The local-file scheme: files from disk for the app's own pages, under the
// patterns of the page security settings plus what was picked this run.
#include "app_impl.hpp"
#include "asset_file.hpp"
#include "asset_path.hpp"
#include "byte_ranges.hpp"
#include "framework/acl.hpp"
#include "scheme.hpp"
#include "scheme_response.hpp"
#include "scope.hpp"
#include "window_gtk.hpp"
#include "framework/posix/unique_fd.hpp"

#include <fcntl.h>
#include <gio/gunixinputstream.h>
#include <libsoup/soup.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fmt/format.h>

namespace fw {
namespace {

using Headers = std::vector<std::pair<std::string, std::string>>;

// Pages and files use different schemes and so different origins; this one is allowed to read the
// file replies.
constexpr const char* kPageOrigin = "app://localhost";

// A page's script can read Content-Range and the other listed headers of a cross-origin reply only
// because they are exposed here.
Headers cors_headers() {
  return {{"Access-Control-Allow-Origin", kPageOrigin},
          {"Access-Control-Expose-Headers", "Content-Range, Content-Length, Accept-Ranges, Access-Control-Allow-Origin"},
          {"Accept-Ranges", "bytes"}};
}

// Sends a reply held in memory, with the CORS headers first and extra after them. Errors,
// preflights and partial content pass through here; whole files are streamed by answer_file.
void answer(WebKitURISchemeRequest* request, int status, std::string body = {}, std::string type = "text/plain",
            Headers extra = {}) {
  Headers h = cors_headers();
  h.insert(h.end(), extra.begin(), extra.end());
  finish(request, status, soup_status_get_phrase(guint(status)), type, std::move(body), h);
}

// Stricter than from_own_window: the window must also report that it shows its own origin at the
// time of the request.
bool from_own_page(App& app, WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  for (auto& [label, w] : app.impl().windows)
    if (w->web_view() == view) return w->own_page() && w->shows_own_origin();
  return false;
}

// The order sets the precedence. A deny pattern beats both an allow pattern and a path picked
// during this run, and the picks are consulted only when no pattern matched. Without permissions
// the picks alone decide.
bool admitted(App& app, const std::string& path) {
  if (path.empty() || path.front() != '/') return false;
  const auto& perms = app.context().permissions;
  if (perms) {
    for (const auto& p : perms->security.asset_deny)
      if (path_glob_match(p, path)) return false;
    for (const auto& p : perms->security.asset_allow)
      if (path_glob_match(p, path)) return true;
  }
  return scopes(app).asset.admits(path);
}

// Guesses from the name alone, as no file data is passed, and falls back to a generic binary type
// when no MIME type results.
std::string content_type(const std::string& path) {
  gchar_ptr guessed(g_content_type_guess(path.c_str(), nullptr, 0, nullptr));
  gchar_ptr mime(guessed ? g_content_type_get_mime_type(guessed.get()) : nullptr);
  return mime ? mime.get() : "application/octet-stream";
}

// The whole file, streamed from the descriptor.
void answer_file(WebKitURISchemeRequest* request, posix::unique_fd& fd, std::uint64_t size, const std::string& type) {
  // release() gives up the descriptor and TRUE makes the stream close it, so the caller's fd must
  // not be used afterwards.
  auto stream = adopt(g_unix_input_stream_new(fd.release(), TRUE));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), gint64(size)));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(h, "Content-Type", type.c_str());
  for (const auto& [k, v] : cors_headers()) soup_message_headers_replace(h, k.c_str(), v.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), h);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void answer_ranges(WebKitURISchemeRequest* request, int fd, std::uint64_t size, const std::string& type,
                   const std::vector<ByteRange>& ranges) {
  if (ranges.empty()) {
    answer(request, 416, {}, "text/plain", {{"Content-Range", fmt::format("bytes */{}", size)}});
    return;
  }
  // One range is sent as a plain body. With start 0, end 99 and size 1000 the header reads "bytes
  // 0-99/1000", where the end is inclusive.
  if (ranges.size() == 1) {
    auto body = read_asset_bytes<std::string>(fd, ranges[0].start, ranges[0].size());
    if (!body) return answer(request, body.error());
    answer(request, 206, std::move(*body), type,
           {{"Content-Range", fmt::format("bytes {}-{}/{}", ranges[0].start, ranges[0].end, size)}});
    return;
  }
  // Several ranges become one multipart body in the order of the list, each part with its own type
  // and Content-Range.
  handle<SoupMultipart, soup_multipart_free> parts(soup_multipart_new("multipart/byteranges"));
  for (const auto& r : ranges) {
    auto body = read_asset_bytes<std::string>(fd, r.start, r.size());
    // Nothing has been sent yet, so a failed read can still turn the whole reply into an error
    // status.
    if (!body) return answer(request, body.error());
    handle<SoupMessageHeaders, soup_message_headers_unref> ph(soup_message_headers_new(SOUP_MESSAGE_HEADERS_MULTIPART));
    soup_message_headers_replace(ph.get(), "Content-Type", type.c_str());
    soup_message_headers_set_content_range(ph.get(), goffset(r.start), goffset(r.end), goffset(size));
    gbytes_ptr bytes(g_bytes_new(body->data(), body->size()));
    soup_multipart_append_part(parts.get(), ph.get(), bytes.get());
  }
  handle<SoupMessageHeaders, soup_message_headers_unref> mh(soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE));
  GBytes* raw = nullptr;
  // Joins the parts and writes a Content-Type with the generated boundary into mh. That value has
  // to reach the reply, since the client splits the parts by it.
  soup_multipart_to_message(parts.get(), mh.get(), &raw);
  gbytes_ptr body(raw);
  const char* multipart_type = soup_message_headers_get_one(mh.get(), "Content-Type");
  gsize len = 0;
  auto* data = static_cast<const char*>(g_bytes_get_data(body.get(), &len));
  answer(request, 206, std::string(data, len), multipart_type ? multipart_type : "multipart/byteranges");
}

// Checks the sender first, then answers a preflight, and only then opens the file. Each path
// finishes the request once and returns.
void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& app = *static_cast<App*>(data);
  // Uses finish directly, so this refusal carries no CORS headers.
  if (!from_own_page(app, request)) {
    finish(request, 403, "Forbidden", "text/plain", {}, {});
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  // A Range header on a cross-origin fetch can make the engine ask first; the answer depends on no
  // path and opens no file.
  if (method && std::string_view(method) == "OPTIONS") {
    answer(request, 204, {}, "text/plain",
           {{"Access-Control-Allow-Methods", "GET, HEAD"}, {"Access-Control-Allow-Headers", "Range"}});
    return;
  }
  auto file = open_asset(app, webkit_uri_scheme_request_get_path(request));
  if (!file) return answer(request, file.error());

  SoupMessageHeaders* req_headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* range = req_headers ? soup_message_headers_get_one(req_headers, "Range") : nullptr;
  // No range list means the whole file with status 200. That covers an absent header, an empty
  // file, which has no byte to select, and a header for which requested_ranges returns no list.
  auto ranges = file->size > 0 && range ? requested_ranges(range, file->size) : std::nullopt;
  if (ranges) return answer_ranges(request, file->fd.get(), file->size, file->type, *ranges);
  answer_file(request, file->fd, file->size, file->type);
}

}  // namespace

// Resolves the URL path, checks admission, opens the file and then inspects it; the error value is
// an HTTP status. Because admission comes before the open, a path outside the scope gets 403
// whether or not it exists.
std::expected<AssetFile, int> open_asset(App& app, std::string_view url_path) {
  auto path = asset_file_path(url_path);
  if (!path) return std::unexpected(path.error());
  if (!admitted(app, *path)) return std::unexpected(403);
  // Opening never waits on a FIFO; only a regular file is served.
  posix::unique_fd fd(::open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  // errno is saved at once and mapped: ENOENT gives 404, EACCES gives 403, and something like
  // EMFILE gives 500.
  if (!fd) {
    int e = errno;
    return std::unexpected(e == ENOENT || e == ENOTDIR ? 404 : e == EACCES || e == EPERM ? 403 : 500);
  }
  struct stat st {};
  // Asking the open descriptor, not the path, ties the size and file type to the very file that
  // will be read, even if the name is replaced meanwhile.
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(500);
  // A directory can be opened for reading too, so it is turned away here as 404.
  if (!S_ISREG(st.st_mode)) return std::unexpected(404);
  return AssetFile{std::move(fd), std::uint64_t(st.st_size), content_type(*path)};
}

// As with the page scheme, app is kept by address and must outlive the handler's use.
void register_file_scheme(App& app, WebKitWebContext* ctx) {
  webkit_web_context_register_uri_scheme(ctx, "asset", on_request, &app, nullptr);
}

}  // namespace fw
