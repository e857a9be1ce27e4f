// Plain text on the system clipboard.
#include "facilities/op.hpp"
#include "framework/facilities.hpp"

#include <gtk/gtk.h>

namespace fw::facilities {

Facility clipboard() {
  return {"clipboard",
          [](App& app) -> std::expected<void, std::string> {
            ops::on_main(app, "clipboard|write_text", [](App&, Window&, const Invocation& inv) -> ops::Result {
              auto text = Args(inv).text("text");
              if (!text) return std::unexpected(text.error());
              GtkClipboard* cb = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
              gtk_clipboard_set_text(cb, text->c_str(), gint(text->size()));
              gtk_clipboard_store(cb);
              return json(nullptr);
            });
            app.impl().register_op("clipboard|read_text", [](App&, Window&, Invocation inv) {
              auto* pending = new Invocation(std::move(inv));
              gtk_clipboard_request_text(
                  gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
                  [](GtkClipboard*, const gchar* text, gpointer data) {
                    std::unique_ptr<Invocation> inv(static_cast<Invocation*>(data));
                    inv->resolve(text ? std::string(text) : std::string());
                  },
                  pending);
            });
            return {};
          },
          {}};
}

}  // namespace fw::facilities
