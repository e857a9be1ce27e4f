// The local-file scheme. Filled in with the file scope.
#include "app_impl.hpp"
#include "scheme.hpp"
#include "scheme_response.hpp"

namespace fw {
namespace {
void on_request(WebKitURISchemeRequest* request, gpointer) {
  finish(request, 403, "Forbidden", "text/plain", "forbidden", {});
}
}  // namespace

void register_file_scheme(App& app, WebKitWebContext* ctx) {
  webkit_web_context_register_uri_scheme(ctx, "asset", on_request, &app, nullptr);
}

}  // namespace fw
