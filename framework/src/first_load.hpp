#pragma once
// A server can accept connections before it answers them, hang up on its
// first requests while it starts, or leave the first one unanswered for
// good: the first load of a foreign page is tried again for a while before
// the engine's error page is left showing.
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
  // A load with no answer by then is started again, and given twice as long.
  static constexpr guint kFirstStallMs = 5000;
  static constexpr guint kLongestStallMs = 40000;

 private:
  void load_again();
  static void on_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self);
  static gboolean on_pause_over(gpointer self);
  static gboolean on_stalled(gpointer self);

  gobject_ptr<WebKitWebView> view_;  // a reference, so the handlers can be disconnected
  std::string uri_;
  int left_ = kTries;
  guint stall_ms_ = kFirstStallMs;
  guint pause_timer_ = 0;
  guint stall_timer_ = 0;
};

// Whether a failed load may succeed when tried again: the server refused,
// dropped or never answered the connection.
bool worth_retrying(const GError* error);

}  // namespace fw
