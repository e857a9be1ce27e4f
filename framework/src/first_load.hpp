#pragma once
// A server can accept connections before it answers them, or hang up on the
// first requests while it starts: the first load of a foreign page is tried
// again for a while before the engine's error page is left showing.
#include "framework/handle.hpp"

#include <webkit2/webkit2.h>

#include <string>

namespace fw {

class FirstLoadRetry {
 public:
  FirstLoadRetry() = default;
  FirstLoadRetry(const FirstLoadRetry&) = delete;
  FirstLoadRetry& operator=(const FirstLoadRetry&) = delete;
  ~FirstLoadRetry();

  // Watches `view` until one of its loads commits, or `stop`.
  void watch(WebKitWebView* view);
  void stop();

  static constexpr int kTries = 20;
  static constexpr guint kPauseMs = 500;

 private:
  static void on_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self);
  static gboolean on_timer(gpointer self);

  gobject_ptr<WebKitWebView> view_;  // a reference, so the handlers can be disconnected
  std::string uri_;
  int left_ = kTries;
  guint timer_ = 0;
};

// Whether a failed load may succeed when tried again: the server refused,
// dropped or never answered the connection.
bool worth_retrying(const GError* error);

}  // namespace fw
