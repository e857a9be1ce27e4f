// Plain text on the system clipboard.
#include "facilities/op.hpp"
#include "framework/facilities.hpp"

#include <gtk/gtk.h>

namespace fw::facilities {
namespace {

Reply write_text(const std::string& text) {
  GtkClipboard* cb = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_set_text(cb, text.c_str(), gint(text.size()));
  // Asks the clipboard manager to keep the text, so it can outlast this process.
  gtk_clipboard_store(cb);
  return nullptr;
}

// GTK delivers the text through a callback, so the answer travels there as a heap object and this
// function returns at once.
Later read_text(const Call& call) {
  gtk_clipboard_request_text(
      gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
      [](GtkClipboard*, const gchar* text, gpointer data) {
        // Takes back ownership from the user data pointer and frees the answer once it has been
        // given. Null text, as when the clipboard holds no text, becomes an empty string.
        std::unique_ptr<Answer> answer(static_cast<Answer*>(data));
        (*answer)(json(text ? std::string(text) : std::string()));
      },
      new Answer(call));
  return {};
}

}  // namespace

Facility clipboard() {
  return {"clipboard",
          [](App& app) -> std::expected<void, std::string> {
            app.impl().register_ops({
                {"clipboard|write_text", Thread::main, handler(write_text, arg::text("text"))},
                {"clipboard|read_text", Thread::main, read_text},
            });
            return {};
          },
          {}};
}

}  // namespace fw::facilities
