#include "window_gtk.hpp"

#include "framework/main_thread.hpp"
#include "bridge_transport.hpp"
#include "print.hpp"
#include "scope.hpp"
#include "scripts.hpp"
#include "wire.hpp"

#include <gdk/gdkx.h>
#include <sys/random.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fmt/format.h>

namespace fw {
namespace {

constexpr const char* kBridgeWorld = "fw-bridge";
constexpr const char* kHandler = "fw";
constexpr int kResizeMargin = 6;

std::string json_string(std::string_view s) { return json(std::string(s)).dump(); }

// 128 random bits from the kernel, as hex.
std::string random_token() {
  std::array<std::uint8_t, 16> bytes{};
  gsize n = bytes.size();
  if (getrandom(bytes.data(), n, 0) != ssize_t(n)) std::abort();
  std::string out;
  for (auto b : bytes) out += fmt::format("{:02x}", b);
  return out;
}

bool has_scheme(std::string_view uri, std::string_view scheme) {
  return uri.size() > scheme.size() && uri.substr(0, scheme.size()) == scheme && uri[scheme.size()] == ':';
}

// "scheme://host[:port]" of an absolute URL, lower-cased scheme and host; empty if it has none.
std::string origin_of(std::string_view uri) {
  handle<GUri, g_uri_unref> parsed(g_uri_parse(std::string(uri).c_str(), G_URI_FLAGS_NONE, nullptr));
  if (!parsed || !g_uri_get_host(parsed.get())) return {};
  gchar_ptr scheme(g_ascii_strdown(g_uri_get_scheme(parsed.get()), -1));
  gchar_ptr host(g_ascii_strdown(g_uri_get_host(parsed.get()), -1));
  int port = g_uri_get_port(parsed.get());
  if (port < 0) port = std::string_view(scheme.get()) == "https" ? 443 : 80;
  return fmt::format("{}://{}:{}", scheme.get(), host.get(), port);
}

void disable_feature(WebKitSettings* settings, std::string_view identifier) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* f = webkit_feature_list_get(features, i);
    if (webkit_feature_get_identifier(f) == identifier) webkit_settings_set_feature_enabled(settings, f, FALSE);
  }
  webkit_feature_list_unref(features);
}

// For the start-up benchmark: when each page has loaded, in ms of monotonic time.
void trace_load(WebKitWebView* view, WebKitLoadEvent ev, gpointer data) {
  if (ev != WEBKIT_LOAD_FINISHED) return;
  auto* self = static_cast<GtkWindowImpl*>(data);
  std::printf("fw-trace: loaded %s %s %.1f\n", self->label().c_str(), webkit_web_view_get_uri(view),
              double(g_get_monotonic_time()) / 1000.0);
  std::fflush(stdout);
}

// Files and folders dropped onto a page join the scope; the drop itself
// never navigates (the navigation policy refuses file: URLs).
void on_drag_data(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint, gpointer app) {
  gstrv_ptr uris(gtk_selection_data_get_uris(data));
  if (!uris) return;
  for (gchar** u = uris.get(); *u; ++u) {
    gchar_ptr path(g_filename_from_uri(*u, nullptr, nullptr));
    if (!path) continue;
    std::error_code ec;
    bool dir = std::filesystem::is_directory(path.get(), ec);
    grant_pick(*static_cast<App*>(app), path.get(), dir ? Pick::FolderRecursive : Pick::File);
  }
}

// The web view's own menu keeps its editing entries but never offers to
// leave or reload the page: that would throw away unsaved work unasked.
bool is_navigation(WebKitContextMenuAction action) {
  return action == WEBKIT_CONTEXT_MENU_ACTION_GO_BACK || action == WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD ||
         action == WEBKIT_CONTEXT_MENU_ACTION_STOP || action == WEBKIT_CONTEXT_MENU_ACTION_RELOAD;
}

// Under automation, CALVENOR_TEST_CONTEXT_MENU names a file that gets one
// line per menu shown: the stock actions it offers, as numbers.
void record_menu(WebKitContextMenu* menu) {
  const char* file = std::getenv("CALVENOR_TEST_CONTEXT_MENU");
  if (!file || !*file) return;
  json actions = json::array();
  for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next)
    actions.push_back(int(webkit_context_menu_item_get_stock_action(WEBKIT_CONTEXT_MENU_ITEM(l->data))));
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s\n", actions.dump().c_str());
    std::fclose(f);
  }
}

gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer app) {
  std::vector<WebKitContextMenuItem*> drop;
  for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
    if (is_navigation(webkit_context_menu_item_get_stock_action(item))) drop.push_back(item);
  }
  for (auto* item : drop) webkit_context_menu_remove(menu, item);
  // A separator left at either end or doubled by the removal goes too.
  for (bool again = true; again;) {
    again = false;
    GList* items = webkit_context_menu_get_items(menu);
    for (GList* l = items; l; l = l->next) {
      bool sep = webkit_context_menu_item_is_separator(WEBKIT_CONTEXT_MENU_ITEM(l->data));
      bool next_sep = l->next && webkit_context_menu_item_is_separator(WEBKIT_CONTEXT_MENU_ITEM(l->next->data));
      if (sep && (l == items || !l->next || next_sep)) {
        webkit_context_menu_remove(menu, WEBKIT_CONTEXT_MENU_ITEM(l->data));
        again = true;
        break;
      }
    }
  }
  if (static_cast<App*>(app)->context().allow_automation) record_menu(menu);
  return webkit_context_menu_get_n_items(menu) == 0;  // nothing left: show nothing
}

}  // namespace

bool console_to_stdout() {
  const char* v = std::getenv("FW_CONSOLE_TO_STDOUT");
  return v && std::strcmp(v, "1") == 0;
}

GtkWindowImpl::GtkWindowImpl(App& app, WindowConfig cfg) : app_(app), cfg_(std::move(cfg)) {}

GtkWindowImpl::~GtkWindowImpl() {
  if (window_ && !destroyed_) {
    destroyed_ = true;
    gtk_widget_destroy(window_);
  }
}

std::expected<void, std::string> GtkWindowImpl::create(WebKitWebView* related) {
  auto& impl = app_.impl();
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (impl.gapp) gtk_application_add_window(impl.gapp.get(), GTK_WINDOW(window_));
  GtkWindow* win = GTK_WINDOW(window_);
  gtk_window_set_title(win, cfg_.title.c_str());
  gtk_window_set_default_size(win, cfg_.width, cfg_.height);
  gtk_window_set_resizable(win, cfg_.resizable);
  gtk_window_set_decorated(win, cfg_.decorations);
  gtk_window_set_keep_above(win, cfg_.always_on_top);
  gtk_window_set_accept_focus(win, TRUE);
  if (cfg_.min_width || cfg_.min_height) {
    GdkGeometry hints{};
    hints.min_width = cfg_.min_width.value_or(0);
    hints.min_height = cfg_.min_height.value_or(0);
    gtk_window_set_geometry_hints(win, nullptr, &hints, GDK_HINT_MIN_SIZE);
  }
  if (cfg_.x && cfg_.y) gtk_window_move(win, *cfg_.x, *cfg_.y);
  if (cfg_.transparent) {
    GdkScreen* screen = gtk_widget_get_screen(window_);
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(screen)) gtk_widget_set_visual(window_, rgba);
    gtk_widget_set_app_paintable(window_, TRUE);
  }

  auto owned_settings = adopt(webkit_settings_new());
  WebKitSettings* settings = owned_settings.get();
  webkit_settings_set_enable_developer_extras(settings, cfg_.devtools);
  webkit_settings_set_javascript_can_access_clipboard(settings, cfg_.own_page);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  if (!composites(impl.render, cfg_.needs_compositing)) {
    // Painted on the CPU straight into the window: no GL in its way to the
    // screen, so a key shows in one paint and an idle caret costs little.
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  } else if (!impl.render.always_composite) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND);
    // A scrolling box scrolled off the main thread needs a layer of its own,
    // which would composite every page with one (an editor, a list).
    disable_feature(settings, "AsyncOverflowScrolling");
  }
  if (impl.render.cpu_canvas) disable_feature(settings, "CanvasUsesAcceleratedDrawing");
  if (console_to_stdout()) webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);

  if (cfg_.own_page) {
    ucm_ = adopt(webkit_user_content_manager_new());
    webkit_user_content_manager_register_script_message_handler_with_reply(ucm_.get(), kHandler, kBridgeWorld);
    g_signal_connect(ucm_.get(), "script-message-with-reply-received::fw", G_CALLBACK(on_script_message), this);
    install_scripts(ucm_.get());
    // A related view shares the first view's web process (and its context and
    // automation flag, which must not be passed again).
    // The app's own pages play their music without waiting for a click.
    auto policies = adopt(webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
    if (related)
      view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", ucm_.get(), "related-view",
                                           related, "settings", settings, "website-policies", policies.get(),
                                           nullptr));
    else
      view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", impl.web_context.get(),
                                           "user-content-manager", ucm_.get(), "is-controlled-by-automation",
                                           impl.ctx.allow_automation, "settings", settings, "website-policies",
                                           policies.get(), nullptr));
  } else {
    view_ = make_foreign_view(settings);
    first_load_.watch(view_);
  }

  if (cfg_.transparent) {
    GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
  }
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));

  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(on_focus), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(on_focus), this);
  impl.caret_rest.watch(window_, GTK_WIDGET(view_));
  gtk_widget_add_events(GTK_WIDGET(view_), GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK);
  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_press), this);
  g_signal_connect(view_, "motion-notify-event", G_CALLBACK(on_motion), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  if (cfg_.own_page) g_signal_connect(view_, "drag-data-received", G_CALLBACK(on_drag_data), &app_);
  if (cfg_.own_page) g_signal_connect(view_, "context-menu", G_CALLBACK(on_context_menu), &app_);
  if (cfg_.own_page) g_signal_connect(view_, "print", G_CALLBACK(on_print), this);
  if (cfg_.own_page) g_signal_connect(view_, "user-message-received", G_CALLBACK(on_user_message), this);
  if (std::getenv("FW_TRACE_LOAD")) g_signal_connect(view_, "load-changed", G_CALLBACK(trace_load), this);
  if (cfg_.own_page) g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);

  // Realise without mapping so the page runs while the window stays hidden.
  gtk_widget_realize(window_);
  std::string uri = cfg_.url;
  if (cfg_.own_page && !has_scheme(uri, "app") && uri.find("://") == std::string::npos) uri = "app://localhost/" + uri;
  webkit_web_view_load_uri(view_, uri.c_str());
  if (cfg_.visible) show();
  return {};
}

// A foreign page shares the app's web context (one automation session sees
// every window) but never its web process: the view is related to none. Its
// content manager has no bridge handler and no page API, the two schemes
// refuse its requests (scheme.hpp), and it navigates only within its origin.
WebKitWebView* GtkWindowImpl::make_foreign_view(WebKitSettings* settings) {
  auto& impl = app_.impl();
  init_web_context(app_);
  foreign_origin_ = origin_of(cfg_.url);
  ucm_ = adopt(webkit_user_content_manager_new());
  if (!cfg_.init_script.empty()) {
    handle<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(cfg_.init_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(ucm_.get(), script.get());
  }
  return WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", impl.web_context.get(),
                                      "user-content-manager", ucm_.get(), "is-controlled-by-automation",
                                      impl.ctx.allow_automation, "settings", settings, nullptr));
}

void GtkWindowImpl::install_scripts(WebKitUserContentManager* ucm) {
  // The relay sits in an isolated world: page scripts cannot reach the
  // handler, and the origin it stamps cannot be forged by them.
  using user_script_ptr = handle<WebKitUserScript, webkit_user_script_unref>;
  token_ = random_token();
  std::string relay_source = fmt::format("(function(){{const __fw_token={};{}\n{}\n}})();", json_string(token_),
                                         scripts::wire, scripts::relay);
  user_script_ptr relay(webkit_user_script_new_for_world(relay_source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                         WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld,
                                                         nullptr, nullptr));
  webkit_user_content_manager_add_script(ucm, relay.get());

  std::string members;
  for (const auto& extra : page_scripts(app_)) members += extra + ",\n";
  std::string api =
      fmt::format("(function(){{const __fw_label={};const __fw_init={};const __fw_members=[{}];"
                  "const __fw_automation={};const __fw_composited={};{}\n{}\n}})();",
                  json_string(cfg_.label), page_init_json(app_, cfg_.label), members,
                  app_.context().allow_automation ? "true" : "false",
                  composites(app_.impl().render, cfg_.needs_compositing) ? "true" : "false", scripts::wire,
                  scripts::page_api);
  user_script_ptr page(webkit_user_script_new(api.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
  webkit_user_content_manager_add_script(ucm, page.get());
}

bool GtkWindowImpl::shows_own_origin() const {
  if (!view_ || !cfg_.own_page) return false;
  const char* uri = webkit_web_view_get_uri(view_);
  return uri && std::string_view(uri).starts_with("app://localhost/");
}

gboolean GtkWindowImpl::on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                          gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  // The message holds NUL separators: read it as bytes, not as a C string.
  // It is decoded before this handler returns: no copy of it is kept.
  gbytes_ptr raw(jsc_value_to_string_as_bytes(value));
  gsize size = 0;
  const char* bytes = static_cast<const char*>(g_bytes_get_data(raw.get(), &size));
  on_bridge_message(self->app_, *self, std::string_view(bytes ? bytes : "", size), reply, jsc_value_get_context(value));
  return TRUE;
}

gboolean GtkWindowImpl::on_user_message(WebKitWebView*, WebKitUserMessage* msg, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  return on_bridge_user_message(self->app_, *self, msg) ? TRUE : FALSE;
}

gboolean GtkWindowImpl::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  bool prevent = false;
  WindowEvent ev{WindowEventKind::CloseRequested};
  ev.prevent_close = &prevent;
  ev.from_window_manager = true;
  self->app_.impl().window_event(*self, ev);
  return prevent ? TRUE : FALSE;
}

void GtkWindowImpl::request_close() {
  if (destroyed_) return;
  bool prevent = false;
  WindowEvent ev{WindowEventKind::CloseRequested};
  ev.prevent_close = &prevent;
  app_.impl().window_event(*this, ev);
  if (!prevent) destroy();
}

void GtkWindowImpl::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  self->destroyed_ = true;
  auto& impl = self->app_.impl();
  auto it = impl.windows.find(self->cfg_.label);
  std::shared_ptr<GtkWindowImpl> keep;
  if (it != impl.windows.end() && it->second.get() == self) {
    keep = it->second;
    impl.windows.erase(it);
  }
  WindowEvent ev{WindowEventKind::Destroyed};
  impl.window_event(*self, ev);
  // The web view and its content manager can outlive this window (the
  // engine, an automation session or a pending reply may hold them): no
  // later signal of theirs may reach the freed window.
  if (self->view_) g_signal_handlers_disconnect_by_data(self->view_, self);
  self->first_load_.stop();
  if (self->ucm_) g_signal_handlers_disconnect_by_data(self->ucm_.get(), self);
  self->window_ = nullptr;
  self->view_ = nullptr;
  // Release after GTK has finished with the signal.
  if (keep) post_to_main([keep] {});
}

gboolean GtkWindowImpl::on_configure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  Geometry g = self->geometry();
  if (g.x != self->last_.x || g.y != self->last_.y) {
    WindowEvent ev{WindowEventKind::Moved, g.x, g.y, g.width, g.height};
    self->last_.x = g.x;
    self->last_.y = g.y;
    self->app_.impl().window_event(*self, ev);
  }
  if (g.width != self->last_.width || g.height != self->last_.height) {
    WindowEvent ev{WindowEventKind::Resized, g.x, g.y, g.width, g.height};
    self->last_.width = g.width;
    self->last_.height = g.height;
    self->app_.impl().window_event(*self, ev);
  }
  return FALSE;
}

gboolean GtkWindowImpl::on_window_state(GtkWidget*, GdkEventWindowState* ev, gpointer data) {
  static_cast<GtkWindowImpl*>(data)->state_ = ev->new_window_state;
  return FALSE;
}

void GtkWindowImpl::on_load_changed(WebKitWebView*, WebKitLoadEvent ev, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  if (ev != WEBKIT_LOAD_FINISHED || self->destroyed_) return;
  WindowEvent e{WindowEventKind::PageLoaded};
  self->app_.impl().window_event(*self, e);
}

gboolean GtkWindowImpl::on_focus(GtkWidget*, GdkEventFocus* ev, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  WindowEvent e{WindowEventKind::Focused};
  e.focused = ev->in != 0;
  self->app_.impl().window_event(*self, e);
  return FALSE;
}

std::optional<GdkWindowEdge> GtkWindowImpl::edge_at(double x, double y) const {
  if (!cfg_.resizable || cfg_.decorations || is_maximized() || is_fullscreen()) return std::nullopt;
  int w = gtk_widget_get_allocated_width(GTK_WIDGET(view_));
  int h = gtk_widget_get_allocated_height(GTK_WIDGET(view_));
  bool left = x < kResizeMargin, right = x > w - kResizeMargin;
  bool top = y < kResizeMargin, bottom = y > h - kResizeMargin;
  if (top && left) return GDK_WINDOW_EDGE_NORTH_WEST;
  if (top && right) return GDK_WINDOW_EDGE_NORTH_EAST;
  if (bottom && left) return GDK_WINDOW_EDGE_SOUTH_WEST;
  if (bottom && right) return GDK_WINDOW_EDGE_SOUTH_EAST;
  if (top) return GDK_WINDOW_EDGE_NORTH;
  if (bottom) return GDK_WINDOW_EDGE_SOUTH;
  if (left) return GDK_WINDOW_EDGE_WEST;
  if (right) return GDK_WINDOW_EDGE_EAST;
  return std::nullopt;
}

gboolean GtkWindowImpl::on_press(GtkWidget*, GdkEventButton* ev, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  if (ev->button == GDK_BUTTON_PRIMARY && ev->type == GDK_BUTTON_PRESS) {
    self->press_button_ = ev->button;
    self->press_x_ = ev->x_root;
    self->press_y_ = ev->y_root;
    self->press_time_ = ev->time;
    if (auto edge = self->edge_at(ev->x, ev->y)) {
      gtk_window_begin_resize_drag(GTK_WINDOW(self->window_), *edge, int(ev->button), int(ev->x_root),
                                   int(ev->y_root), ev->time);
      return TRUE;
    }
  }
  return FALSE;
}

gboolean GtkWindowImpl::on_motion(GtkWidget* widget, GdkEventMotion* ev, gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  auto edge = self->edge_at(ev->x, ev->y);
  if (!edge) return FALSE;
  static constexpr const char* names[] = {"nw-resize", "n-resize", "ne-resize", "w-resize",
                                          "e-resize",  "sw-resize", "s-resize", "se-resize"};
  GdkWindow* gw = gtk_widget_get_window(widget);
  auto cursor = adopt(gdk_cursor_new_from_name(gdk_window_get_display(gw), names[*edge]));
  gdk_window_set_cursor(gw, cursor.get());
  return TRUE;
}

gboolean GtkWindowImpl::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                         gpointer data) {
  auto* self = static_cast<GtkWindowImpl*>(data);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
    return FALSE;
  auto* nav = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri_c = webkit_uri_request_get_uri(webkit_navigation_action_get_request(nav));
  std::string_view uri = uri_c ? uri_c : "";
  bool web = has_scheme(uri, "http") || has_scheme(uri, "https");
  bool stays = type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
               (self->cfg_.own_page ? (has_scheme(uri, "app") || has_scheme(uri, "asset") || uri == "about:blank")
                                    : (uri == "about:blank" || (web && origin_of(uri) == self->foreign_origin_)));
  if (stays) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // A link the user follows out of the app goes to the default browser.
  if (web && (webkit_navigation_action_is_user_gesture(nav) || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)) {
    error_slot err;
    g_app_info_launch_default_for_uri(std::string(uri).c_str(), nullptr, err.out());
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

void GtkWindowImpl::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                                              gpointer) {
  // Reload the page instead of leaving a blank window behind.
  if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) webkit_web_view_reload(view);
}

void GtkWindowImpl::show() {
  if (!window_) return;
  gtk_widget_show(window_);
  if (dark_) apply_theme_variant();
}
void GtkWindowImpl::hide() {
  if (window_) gtk_widget_hide(window_);
}
void GtkWindowImpl::close() { request_close(); }
void GtkWindowImpl::destroy() {
  if (window_ && !destroyed_) gtk_widget_destroy(window_);
}
void GtkWindowImpl::focus() {
  if (!window_) return;
  gtk_window_present(GTK_WINDOW(window_));
  if (view_) gtk_widget_grab_focus(GTK_WIDGET(view_));
}
void GtkWindowImpl::minimize() {
  if (window_) gtk_window_iconify(GTK_WINDOW(window_));
}
void GtkWindowImpl::unminimize() {
  if (window_) gtk_window_deiconify(GTK_WINDOW(window_));
}
void GtkWindowImpl::maximize() {
  if (window_) gtk_window_maximize(GTK_WINDOW(window_));
}
void GtkWindowImpl::unmaximize() {
  if (window_) gtk_window_unmaximize(GTK_WINDOW(window_));
}
void GtkWindowImpl::toggle_maximize() { is_maximized() ? unmaximize() : maximize(); }
bool GtkWindowImpl::is_maximized() const { return window_ && gtk_window_is_maximized(GTK_WINDOW(window_)); }
bool GtkWindowImpl::is_minimized() const { return (state_ & GDK_WINDOW_STATE_ICONIFIED) != 0; }
void GtkWindowImpl::set_fullscreen(bool on) {
  if (!window_) return;
  on ? gtk_window_fullscreen(GTK_WINDOW(window_)) : gtk_window_unfullscreen(GTK_WINDOW(window_));
  // Without a window manager no state event comes back; keep our own record.
  state_ = on ? GdkWindowState(state_ | GDK_WINDOW_STATE_FULLSCREEN) : GdkWindowState(state_ & ~GDK_WINDOW_STATE_FULLSCREEN);
}
bool GtkWindowImpl::is_fullscreen() const { return (state_ & GDK_WINDOW_STATE_FULLSCREEN) != 0; }
bool GtkWindowImpl::is_visible() const { return window_ && gtk_widget_get_visible(window_); }
bool GtkWindowImpl::is_focused() const { return window_ && gtk_window_is_active(GTK_WINDOW(window_)); }
void GtkWindowImpl::set_always_on_top(bool on) {
  if (window_) gtk_window_set_keep_above(GTK_WINDOW(window_), on);
}
// A view painted on the CPU gets each repaint drawn over what it held
// before: where the page is opaque that replaces it, but on a see-through
// window colour scrolled or erased text stays as a ghost. The compositor
// replaces each frame whole. WebKit switches a live view over.
void GtkWindowImpl::composite() {
  if (!view_) return;
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  if (webkit_settings_get_hardware_acceleration_policy(settings) != WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER) return;
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_ON_DEMAND);
}
void GtkWindowImpl::set_title(const std::string& title) {
  if (window_) gtk_window_set_title(GTK_WINDOW(window_), title.c_str());
}
// The window manager draws the frame: it reads the variant from the X
// window. GTK writes its own (from the screen's settings) when it maps the
// window, so ours goes on again after each show.
void GtkWindowImpl::apply_theme_variant() {
  if (GdkWindow* gw = window_ ? gtk_widget_get_window(window_) : nullptr; gw && GDK_IS_X11_WINDOW(gw))
    gdk_x11_window_set_theme_variant(gw, dark_ ? const_cast<char*>("dark") : nullptr);
}

void GtkWindowImpl::set_dark_theme(bool on) {
  if (!window_ || !view_) return;
  dark_ = on;
  apply_theme_variant();
  // WebKitGTK takes the dark preference from the screen's settings, which
  // every window shares; the page gets a dark default at the user level
  // instead, below anything the page declares itself.
  if (!ucm_ || cfg_.own_page) return;
  webkit_user_content_manager_remove_all_style_sheets(ucm_.get());
  if (!on) return;
  handle<WebKitUserStyleSheet, webkit_user_style_sheet_unref> sheet(webkit_user_style_sheet_new(
      ":root { color-scheme: dark; }", WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES, WEBKIT_USER_STYLE_LEVEL_USER, nullptr,
      nullptr));
  webkit_user_content_manager_add_style_sheet(ucm_.get(), sheet.get());
}
void GtkWindowImpl::set_geometry(const Geometry& g) {
  if (!window_) return;
  gtk_window_move(GTK_WINDOW(window_), g.x, g.y);
  gtk_window_resize(GTK_WINDOW(window_), g.width, g.height);
}
Geometry GtkWindowImpl::geometry() const {
  Geometry g;
  if (!window_) return g;
  gtk_window_get_position(GTK_WINDOW(window_), &g.x, &g.y);
  gtk_window_get_size(GTK_WINDOW(window_), &g.width, &g.height);
  return g;
}
void GtkWindowImpl::start_dragging() {
  if (!window_ || press_button_ == 0) return;
  gtk_window_begin_move_drag(GTK_WINDOW(window_), int(press_button_), int(press_x_), int(press_y_), press_time_);
}
void GtkWindowImpl::start_resize(std::string_view edge) {
  if (!window_ || press_button_ == 0) return;
  static constexpr std::pair<std::string_view, GdkWindowEdge> edges[] = {
      {"NorthWest", GDK_WINDOW_EDGE_NORTH_WEST}, {"North", GDK_WINDOW_EDGE_NORTH},
      {"NorthEast", GDK_WINDOW_EDGE_NORTH_EAST}, {"West", GDK_WINDOW_EDGE_WEST},
      {"East", GDK_WINDOW_EDGE_EAST},            {"SouthWest", GDK_WINDOW_EDGE_SOUTH_WEST},
      {"South", GDK_WINDOW_EDGE_SOUTH},          {"SouthEast", GDK_WINDOW_EDGE_SOUTH_EAST}};
  for (auto [name, e] : edges)
    if (name == edge)
      gtk_window_begin_resize_drag(GTK_WINDOW(window_), e, int(press_button_), int(press_x_), int(press_y_),
                                   press_time_);
}
void GtkWindowImpl::toggle_inspector() {
  if (!view_) return;
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view_);
  // Open attached or in a window of its own (as it opens here), it has a view.
  if (webkit_web_inspector_get_web_view(inspector))
    webkit_web_inspector_close(inspector);
  else
    webkit_web_inspector_show(inspector);
}
void GtkWindowImpl::print(PageOrientation orientation) {
  if (!view_) return;
  auto op = adopt(webkit_print_operation_new(view_));
  run_print(app_, op.get(), GTK_WINDOW(window_), orientation == PageOrientation::landscape);
}
// A page's own window.print() takes the same way (the engine ignores it
// while automation drives the view: tests print through the facility).
gboolean GtkWindowImpl::on_print(WebKitWebView*, WebKitPrintOperation* op, gpointer self) {
  auto* w = static_cast<GtkWindowImpl*>(self);
  run_print(w->app_, op, GTK_WINDOW(w->window_));
  return TRUE;
}
void GtkWindowImpl::eval(const std::string& script) {
  if (!view_ || destroyed_) return;
  webkit_web_view_evaluate_javascript(view_, script.c_str(), gssize(script.size()), nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}
void GtkWindowImpl::deliver_event(const std::string& name, const std::string& payload_json) {
  eval(fmt::format("window.__HOST__&&window.__HOST__.__event({},{});", json_string(name), payload_json));
}

}  // namespace fw
