#include "first_load.hpp"

#include <algorithm>
#include <utility>

namespace fw {
namespace {

void remove_source(guint& id) {
  if (id) g_source_remove(std::exchange(id, 0));
}

bool cancelled(const GError* error) {
  return error && ((error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED) ||
                   (error->domain == G_IO_ERROR && error->code == G_IO_ERROR_CANCELLED));
}

}  // namespace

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
  stall_ms_ = kFirstStallMs;
  g_signal_connect(view, "load-changed", G_CALLBACK(on_changed), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_failed), this);
}

void FirstLoadRetry::stop() {
  remove_source(pause_timer_);
  remove_source(stall_timer_);
  if (view_) g_signal_handlers_disconnect_by_data(view_.get(), this);
  view_.reset();
}

void FirstLoadRetry::load_again() {
  if (view_ && !uri_.empty()) webkit_web_view_load_uri(view_.get(), uri_.c_str());
}

void FirstLoadRetry::on_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<FirstLoadRetry*>(data);
  // A committed load has its answer: later failures are the page's.
  if (event == WEBKIT_LOAD_COMMITTED) return self->stop();
  if (event != WEBKIT_LOAD_STARTED) return;
  if (const char* uri = webkit_web_view_get_uri(view)) self->uri_ = uri;
  remove_source(self->stall_timer_);
  self->stall_timer_ = g_timeout_add(self->stall_ms_, on_stalled, self);
}

gboolean FirstLoadRetry::on_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer data) {
  auto* self = static_cast<FirstLoadRetry*>(data);
  // A load replaced by another (a stalled one, by its retry) says nothing
  // of the one that replaced it.
  if (cancelled(error)) return FALSE;
  remove_source(self->stall_timer_);
  if (!worth_retrying(error) || self->left_ <= 0 || !uri) return FALSE;
  --self->left_;
  self->uri_ = uri;
  remove_source(self->pause_timer_);
  self->pause_timer_ = g_timeout_add(kPauseMs, on_pause_over, self);
  // The window stays blank instead of flashing the error page.
  return TRUE;
}

gboolean FirstLoadRetry::on_pause_over(gpointer data) {
  auto* self = static_cast<FirstLoadRetry*>(data);
  self->pause_timer_ = 0;
  self->load_again();
  return G_SOURCE_REMOVE;
}

gboolean FirstLoadRetry::on_stalled(gpointer data) {
  auto* self = static_cast<FirstLoadRetry*>(data);
  self->stall_timer_ = 0;
  if (self->left_ <= 0) return G_SOURCE_REMOVE;  // the engine's own wait goes on
  --self->left_;
  self->stall_ms_ = std::min(self->stall_ms_ * 2, kLongestStallMs);
  // A new load replaces the stalled one and drops its connection.
  self->load_again();
  return G_SOURCE_REMOVE;
}

}  // namespace fw
