#pragma once
// A GtkWindow with one WebKitWebView: the platform side of fw::Window.
#include "app_impl.hpp"
#include "first_load.hpp"

namespace fw {

class GtkWindowImpl final : public Window, public std::enable_shared_from_this<GtkWindowImpl> {
 public:
  GtkWindowImpl(App& app, WindowConfig cfg);
  ~GtkWindowImpl() override;

  // Builds the widgets and starts loading the page.
  std::expected<void, std::string> create(WebKitWebView* related);

  const std::string& label() const noexcept override { return cfg_.label; }
  const WindowConfig& config() const noexcept override { return cfg_; }
  bool own_page() const noexcept override { return cfg_.own_page; }

  void show() override;
  void hide() override;
  void close() override;
  void destroy() override;
  void focus() override;
  void minimize() override;
  void unminimize() override;
  void maximize() override;
  void unmaximize() override;
  void toggle_maximize() override;
  bool is_maximized() const override;
  bool is_minimized() const override;
  void set_fullscreen(bool on) override;
  bool is_fullscreen() const override;
  bool is_visible() const override;
  bool is_focused() const override;
  void set_always_on_top(bool on) override;
  void composite() override;
  void set_title(const std::string& title) override;
  void set_dark_theme(bool on) override;
  void set_geometry(const Geometry& g) override;
  Geometry geometry() const override;
  void start_dragging() override;
  void start_resize(std::string_view edge) override;
  void toggle_inspector() override;
  void print(PageOrientation orientation) override;
  void eval(const std::string& script) override;
  void deliver_event(const std::string& name, const std::string& payload_json) override;
  void* native_handle() const noexcept override { return window_; }

  WebKitWebView* web_view() const noexcept { return view_; }
  // True while the view shows one of the app's own pages at the page origin.
  bool shows_own_origin() const;
  bool destroyed() const noexcept { return destroyed_; }

  // The secret only this window's relay knows: it proves a fetch on the
  // bridge's private paths came from the relay, not from page scripts.
  const std::string& relay_token() const noexcept { return token_; }

 private:
  static gboolean on_user_message(WebKitWebView*, WebKitUserMessage* msg, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState*, gpointer self);
  static gboolean on_focus(GtkWidget*, GdkEventFocus*, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean on_press(GtkWidget*, GdkEventButton*, gpointer self);
  static gboolean on_motion(GtkWidget*, GdkEventMotion*, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue*, WebKitScriptMessageReply*, gpointer self);
  void request_close();
  static gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self);

  std::optional<GdkWindowEdge> edge_at(double x, double y) const;
  void install_scripts(WebKitUserContentManager* ucm);
  WebKitWebView* make_foreign_view(WebKitSettings* settings);
  void apply_theme_variant();

  App& app_;
  WindowConfig cfg_;
  GtkWidget* window_ = nullptr;  // owned by GTK's toplevel list until destroyed
  WebKitWebView* view_ = nullptr;
  gobject_ptr<WebKitUserContentManager> ucm_;
  bool destroyed_ = false;
  std::string token_;
  std::string foreign_origin_;  // scheme://host:port of a foreign page's URL
  FirstLoadRetry first_load_;   // a foreign page's server may not answer at once
  bool dark_ = false;
  bool closing_ = false;
  GdkWindowState state_ = GdkWindowState(0);
  Geometry last_{};
  // The last primary press, for drags started from the page.
  guint press_button_ = 0;
  double press_x_ = 0, press_y_ = 0;
  guint32 press_time_ = 0;
};

// FW_CONSOLE_TO_STDOUT=1: the pages' console goes to standard output, a
// diagnostic for a developer and the end-to-end tests.
bool console_to_stdout();

}  // namespace fw
