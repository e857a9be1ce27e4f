#include "caret_rest.hpp"

#include <climits>

namespace fw {
namespace {

// Time for the page to take the first step (a frame or two) before the second.
constexpr guint kStepMs = 300;

}  // namespace

// WebKit blinks a focused page's caret for as long as the page has focus,
// and each blink repaints the window: on a machine without a GPU that is
// most of what an idle, focused editor costs. GTK's text fields stop after
// gtk-cursor-blink-timeout seconds without input and leave the caret shown;
// so does this, through the desktop settings WebKit reads. Switching blinking
// off shows the caret at once but leaves WebKit re-checking it every frame;
// a blink time of days then stops that with the caret still shown. The next
// input restores the desktop's blink time, and the caret blinks again from its
// next move. A desktop that does not blink, or never stops, is left alone.
void CaretRest::start() {
  started_ = true;
  settings_ = gtk_settings_get_default();
  if (!settings_) return;
  gboolean blink = FALSE;
  gint timeout = 0;
  g_object_get(settings_, "gtk-cursor-blink", &blink, "gtk-cursor-blink-timeout", &timeout, "gtk-cursor-blink-time",
               &blink_ms_, nullptr);
  if (!blink || timeout <= 0 || timeout == INT_MAX) return;
  enabled_ = true;
  timeout_s_ = guint(timeout);
  wake();
}

CaretRest::~CaretRest() {
  if (timer_) g_source_remove(timer_);
  if (resting_ && settings_)
    g_object_set(settings_, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-time", blink_ms_, nullptr);
}

void CaretRest::watch(GtkWidget* window, GtkWidget* view) {
  if (!started_) start();
  if (!enabled_) return;
  g_signal_connect(window, "key-press-event", G_CALLBACK(on_input), this);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(on_input), this);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_input), this);
}

void CaretRest::wake() {
  if (timer_) g_source_remove(timer_);
  if (resting_) {
    resting_ = false;
    g_object_set(settings_, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-time", blink_ms_, nullptr);
  }
  timer_ = g_timeout_add_seconds(timeout_s_, on_timeout, this);
}

gboolean CaretRest::on_input(GtkWidget*, GdkEvent*, gpointer self) {
  static_cast<CaretRest*>(self)->wake();
  return FALSE;
}

gboolean CaretRest::on_timeout(gpointer data) {
  auto* self = static_cast<CaretRest*>(data);
  self->resting_ = true;
  g_object_set(self->settings_, "gtk-cursor-blink", FALSE, nullptr);
  self->timer_ = g_timeout_add(kStepMs, on_settled, self);
  return G_SOURCE_REMOVE;
}

gboolean CaretRest::on_settled(gpointer data) {
  auto* self = static_cast<CaretRest*>(data);
  self->timer_ = 0;
  g_object_set(self->settings_, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-time", G_MAXINT, nullptr);
  return G_SOURCE_REMOVE;
}

}  // namespace fw
