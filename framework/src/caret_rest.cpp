#include "caret_rest.hpp"

#include <gtk/gtk.h>

namespace fw {
namespace {

struct Blink {
  bool read = false;
  bool desktop_blinks = true;
  guint timeout_s = 10;
  bool resting = false;
  guint source = 0;
  gint64 last = 0;  // monotonic µs of the latest activity
};

Blink& blink() {
  static Blink b;
  return b;
}

gboolean maybe_rest(gpointer) {
  Blink& b = blink();
  b.source = 0;
  gint64 left = b.last + gint64(b.timeout_s) * G_USEC_PER_SEC - g_get_monotonic_time();
  if (left > 0) {
    // Activity came meanwhile: wait out the rest of its timeout.
    b.source = g_timeout_add(guint(left / 1000) + 1, maybe_rest, nullptr);
    return G_SOURCE_REMOVE;
  }
  b.resting = true;
  g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, nullptr);
  return G_SOURCE_REMOVE;
}

}  // namespace

void caret_activity() {
  Blink& b = blink();
  GtkSettings* settings = gtk_settings_get_default();
  if (!settings) return;
  if (!b.read) {
    b.read = true;
    gboolean on = TRUE;
    gint timeout = 10;
    g_object_get(settings, "gtk-cursor-blink", &on, "gtk-cursor-blink-timeout", &timeout, nullptr);
    // GTK's largest value means "never stop".
    b.desktop_blinks = on && timeout > 0 && timeout < G_MAXINT;
    b.timeout_s = guint(timeout);
  }
  if (!b.desktop_blinks) return;
  b.last = g_get_monotonic_time();
  if (b.resting) {
    b.resting = false;
    g_object_set(settings, "gtk-cursor-blink", TRUE, nullptr);
  }
  if (!b.source) b.source = g_timeout_add_seconds(b.timeout_s, maybe_rest, nullptr);
}

}  // namespace fw
