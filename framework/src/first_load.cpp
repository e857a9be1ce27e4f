#include "first_load.hpp"

namespace fw {

bool worth_retrying(const GError* error) {
  if (!error) return false;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_CONNECTION_CLOSED:
      case G_IO_ERROR_PARTIAL_INPUT:
      case G_IO_ERROR_NOT_CONNECTED:
      case G_IO_ERROR_TIMED_OUT:
        return true;
      default:
        return false;
    }
  }
  return error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_TRANSPORT;
}

FirstLoadRetry::~FirstLoadRetry() { stop(); }

void FirstLoadRetry::watch(WebKitWebView* view) {
  stop();
  view_ = retain(view);
  left_ = kTries;
  g_signal_connect(view, "load-changed", G_CALLBACK(on_changed), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_failed), this);
}

void FirstLoadRetry::stop() {
  if (timer_) g_source_remove(std::exchange(timer_, 0));
  if (view_) g_signal_handlers_disconnect_by_data(view_.get(), this);
  view_.reset();
}

void FirstLoadRetry::on_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A committed load has reached the server: later failures are the page's.
  if (event == WEBKIT_LOAD_COMMITTED) static_cast<FirstLoadRetry*>(data)->stop();
}

gboolean FirstLoadRetry::on_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  auto* self = static_cast<FirstLoadRetry*>(data);
  if (!worth_retrying(error) || self->left_ <= 0 || !uri) return FALSE;
  --self->left_;
  self->uri_ = uri;
  if (self->timer_) g_source_remove(self->timer_);
  self->timer_ = g_timeout_add(kPauseMs, on_timer, self);
  // The window stays blank instead of flashing the error page.
  return TRUE;
}

gboolean FirstLoadRetry::on_timer(gpointer data) {
  auto* self = static_cast<FirstLoadRetry*>(data);
  self->timer_ = 0;
  if (self->view_) webkit_web_view_load_uri(self->view_.get(), self->uri_.c_str());
  return G_SOURCE_REMOVE;
}

}  // namespace fw
