// The page scheme: exact-path lookups in the embedded table, 404 otherwise.
// There is deliberately no fallback page: a second main page could overwrite
// the saved session.
#include "app_impl.hpp"
#include "bridge_transport.hpp"
#include "scheme.hpp"
#include "scheme_response.hpp"
#include "window_gtk.hpp"

namespace fw {
namespace {

// Scripts load only from the page's own origin and inline ones are refused; inline styles are
// allowed, and images, media and connections may use network hosts.
constexpr const char* kCsp =
    "default-src 'self'; script-src 'self'; style-src 'self' 'unsafe-inline' app: asset:; img-src * data: blob: "
    "app: asset:; media-src * data: blob: app: asset:; font-src * data: app: asset:; connect-src * data: blob: app: "
    "asset: ipc:; worker-src 'self' blob:; frame-src 'self' blob: data:";

void on_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* app = static_cast<App*>(data);
  if (!from_own_window(*app, request)) {
    finish(request, 403, "Forbidden", "text/plain", "forbidden", {});
    return;
  }
  // A true result ends the handling here, before the path is looked up as a page file.
  if (serve_bridge_request(*app, request)) return;
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  const auto& assets = app->context().assets;
  auto body = assets.read(path);
  if (!body) {
    finish(request, 404, "Not Found", "text/plain", std::string("not found: ") + path, {});
    return;
  }
  std::string type(content_type_for(path));
  // Textual types name their encoding, so text/html becomes "text/html; charset=utf-8", while an
  // image type stays as it is.
  if (type.starts_with("text/") || type == "application/json") type += "; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers = {{"Cache-Control", "no-cache"}};
  // The policy goes only with HTML, the documents it is meant to govern.
  if (path.ends_with(".html")) headers.emplace_back("Content-Security-Policy", kCsp);
  finish(request, 200, "OK", type, std::move(*body), headers);
}

}  // namespace

// Compares view pointers across the open windows. A view that belongs to none of them yields
// false, so its request gets the 403.
bool from_own_window(App& app, WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  for (auto& [label, w] : app.impl().windows)
    if (w->web_view() == view) return w->own_page();
  return false;
}

// The handler receives the address of app, which must therefore outlive its use by the context.
void register_page_scheme(App& app, WebKitWebContext* ctx) {
  webkit_web_context_register_uri_scheme(ctx, "app", on_request, &app, nullptr);
}

}  // namespace fw
