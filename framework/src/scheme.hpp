#pragma once
#include <webkit2/webkit2.h>

namespace fw {
class App;
// app://localhost/<path>: the embedded page files.
void register_page_scheme(App& app, WebKitWebContext* ctx);
// asset://localhost/<encoded path>: files from disk under the file scope.
void register_file_scheme(App& app, WebKitWebContext* ctx);
}  // namespace fw
