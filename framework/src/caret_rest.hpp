#pragma once
// The text caret stops blinking after a spell without input, as GTK's own
// text fields do.
#include <gtk/gtk.h>

namespace fw {

class CaretRest {
 public:
  CaretRest() = default;
  CaretRest(const CaretRest&) = delete;
  CaretRest& operator=(const CaretRest&) = delete;
  ~CaretRest();

  // Keys in `window`, its focus and presses on `view` wake the caret.
  void watch(GtkWidget* window, GtkWidget* view);

 private:
  void start();
  void wake();
  static gboolean on_input(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_timeout(gpointer self);
  static gboolean on_settled(gpointer self);

  GtkSettings* settings_ = nullptr;  // GTK's, not owned
  bool started_ = false;
  bool enabled_ = false;
  bool resting_ = false;
  guint timeout_s_ = 0;
  gint blink_ms_ = 0;
  guint timer_ = 0;
};

}  // namespace fw
