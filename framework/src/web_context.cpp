// The web context shared by the app's own pages: the page scheme, security
// settings, the sandbox and WebDriver automation.
#include "app_impl.hpp"
#include "scheme.hpp"
#include "window_gtk.hpp"

namespace fw {
namespace {

WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer data) {
  auto* app = static_cast<App*>(data);
  auto& impl = app->impl();
  // The session's first browsing context is the main window's view.
  if (!impl.automation_main_given) {
    for (auto& [label, w] : impl.windows)
      if (w->own_page() && w->web_view()) {
        impl.automation_main_given = true;
        return w->web_view();
      }
  }
  static int counter = 0;
  WindowConfig cfg;
  cfg.label = "automation-" + std::to_string(++counter);
  cfg.url = "about:blank";
  cfg.title = cfg.label;
  auto w = app->create_window(cfg);
  if (!w) return nullptr;
  return static_cast<GtkWindowImpl*>(w->get())->web_view();
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* app = static_cast<App*>(data);
  const auto& id = app->context().identity;
  handle<WebKitApplicationInfo, webkit_application_info_unref> owned(webkit_application_info_new());
  WebKitApplicationInfo* info = owned.get();
  webkit_application_info_set_name(info, id.automation_name.c_str());
  int major = 0, minor = 0, micro = 0;
  std::sscanf(id.version.c_str(), "%d.%d.%d", &major, &minor, &micro);
  webkit_application_info_set_version(info, guint64(major), guint64(minor), guint64(micro));
  webkit_automation_session_set_application_info(session, info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_web_view), app);
}

void on_initialize_extensions(WebKitWebContext* ctx, gpointer data) {
  const auto& dir = static_cast<App*>(data)->context().web_extension_dir;
  if (dir.empty()) return;
  webkit_web_context_set_web_extensions_directory(ctx, dir.c_str());
}

}  // namespace

void init_web_context(App& app) {
  auto& impl = app.impl();
  if (impl.web_context) return;
  // The pages keep nothing in the engine's storage (settings and files go
  // through the bridge), so no website data on disk: the network process then
  // opens no databases (3 MB less) and writes no cache to the user's folders.
  // The engine writes no ephemeral page's console to standard output, so the
  // console diagnostic keeps the stored kind.
  impl.web_context = adopt(console_to_stdout() ? webkit_web_context_new() : webkit_web_context_new_ephemeral());
  WebKitWebContext* ctx = impl.web_context.get();
  webkit_web_context_set_sandbox_enabled(ctx, TRUE);
  // The sandbox shows the web process only the system's folders.
  if (const auto& dir = impl.ctx.web_extension_dir; !dir.empty() && std::filesystem::is_directory(dir))
    webkit_web_context_add_path_to_sandbox(ctx, dir.c_str(), TRUE);
  g_signal_connect(ctx, "initialize-web-extensions", G_CALLBACK(on_initialize_extensions), &app);
  webkit_web_context_set_cache_model(ctx, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  register_page_scheme(app, ctx);
  register_file_scheme(app, ctx);
  WebKitSecurityManager* sec = webkit_web_context_get_security_manager(ctx);
  for (const char* scheme : {"app", "asset"}) {
    webkit_security_manager_register_uri_scheme_as_secure(sec, scheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(sec, scheme);
  }
  if (impl.ctx.allow_automation) {
    webkit_web_context_set_automation_allowed(ctx, TRUE);
    g_signal_connect(ctx, "automation-started", G_CALLBACK(on_automation_started), &app);
  }
}

}  // namespace fw
