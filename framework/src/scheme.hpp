#pragma once
#include <webkit2/webkit2.h>

namespace fw {
class App;
// app://localhost/<path>: the embedded page files.
void register_page_scheme(App& app, WebKitWebContext* ctx);
// asset://localhost/<encoded path>: files from disk under the file scope.
void register_file_scheme(App& app, WebKitWebContext* ctx);
// Whether the request comes from the web view of one of the app's own
// windows; a foreign page's view (a server's window) gets neither scheme.
bool from_own_window(App& app, WebKitURISchemeRequest* request);
}  // namespace fw
