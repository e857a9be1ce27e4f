// Needs a display (ctest runs it under xvfb-run).
#include "caret_rest.hpp"

#include <gtest/gtest.h>

namespace {

struct Blink {
  gboolean on;
  gint time_ms;
};

Blink blink(GtkSettings* s) {
  Blink b{};
  g_object_get(s, "gtk-cursor-blink", &b.on, "gtk-cursor-blink-time", &b.time_ms, nullptr);
  return b;
}

void run_for(guint ms) {
  bool done = false;
  g_timeout_add(ms, [](gpointer d) { *static_cast<bool*>(d) = true; return G_SOURCE_REMOVE; }, &done);
  while (!done) g_main_context_iteration(nullptr, TRUE);
}

// Until the caret rests or `ms` pass: the rest follows a timer in whole
// seconds, which may fire up to a second late on a busy machine.
void run_until_resting(GtkSettings* settings, guint ms) {
  for (guint waited = 0; blink(settings).time_ms != G_MAXINT && waited < ms; waited += 50) run_for(50);
}

void press_key(GtkWidget* window) {
  GdkEvent* ev = gdk_event_new(GDK_KEY_PRESS);
  ev->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
  ev->key.keyval = GDK_KEY_a;
  gboolean handled = FALSE;
  g_signal_emit_by_name(window, "key-press-event", ev, &handled);
  gdk_event_free(ev);
}

class CaretRestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
    settings = gtk_settings_get_default();
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    view = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    gtk_widget_realize(window);
  }
  void TearDown() override {
    if (window) gtk_widget_destroy(window);
  }
  GtkSettings* settings = nullptr;
  GtkWidget* window = nullptr;
  GtkWidget* view = nullptr;
};

// At rest the caret is shown and still (blinking on, a blink of days); a key
// gives the desktop's blink time back, and a new spell of quiet rests again.
TEST_F(CaretRestTest, RestsAfterTheTimeoutAndWakesOnAKey) {
  g_object_set(settings, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-time", 1000, "gtk-cursor-blink-timeout", 1, nullptr);
  {
    fw::CaretRest rest;
    rest.watch(window, view);
    run_for(600);
    EXPECT_EQ(blink(settings).time_ms, 1000) << "still blinking within the timeout";
    run_for(1500);
    run_until_resting(settings, 2000);
    EXPECT_TRUE(blink(settings).on);
    EXPECT_EQ(blink(settings).time_ms, G_MAXINT) << "resting";
    press_key(window);
    EXPECT_TRUE(blink(settings).on);
    EXPECT_EQ(blink(settings).time_ms, 1000) << "woken by the key";
    run_for(2000);
    run_until_resting(settings, 2000);
    EXPECT_EQ(blink(settings).time_ms, G_MAXINT) << "resting again";
  }
  EXPECT_EQ(blink(settings).time_ms, 1000) << "the desktop's value is given back at the end";
  EXPECT_TRUE(blink(settings).on);
}

TEST_F(CaretRestTest, KeysWithinTheTimeoutKeepItBlinking) {
  g_object_set(settings, "gtk-cursor-blink", TRUE, "gtk-cursor-blink-time", 1000, "gtk-cursor-blink-timeout", 1, nullptr);
  fw::CaretRest rest;
  rest.watch(window, view);
  for (int i = 0; i < 4; ++i) {
    run_for(500);
    press_key(window);
  }
  EXPECT_EQ(blink(settings).time_ms, 1000);
}

TEST_F(CaretRestTest, ADesktopThatDoesNotBlinkIsLeftAlone) {
  g_object_set(settings, "gtk-cursor-blink", FALSE, "gtk-cursor-blink-time", 1000, "gtk-cursor-blink-timeout", 1, nullptr);
  {
    fw::CaretRest rest;
    rest.watch(window, view);
    run_for(1800);
    EXPECT_FALSE(blink(settings).on);
    EXPECT_EQ(blink(settings).time_ms, 1000);
  }
  EXPECT_FALSE(blink(settings).on);
}

}  // namespace
