#include "print.hpp"

#include "facilities/dialog_responder.hpp"
#include "framework/handle.hpp"

#include <cstdio>
#include <string>

namespace fw {
namespace {

// A4 without margins of its own: a page's print style places its content
// (an A4 sheet of 210 x 297 mm would not fit inside the printer's margins).
void use_a4(WebKitPrintOperation* op, GtkPageOrientation orientation) {
  auto setup = adopt(gtk_page_setup_new());
  // The setup copies the paper size: ours is freed here.
  handle<GtkPaperSize, gtk_paper_size_free> a4(gtk_paper_size_new(GTK_PAPER_NAME_A4));
  gtk_page_setup_set_paper_size(setup.get(), a4.get());
  gtk_page_setup_set_orientation(setup.get(), orientation);
  gtk_page_setup_set_top_margin(setup.get(), 0, GTK_UNIT_MM);
  gtk_page_setup_set_bottom_margin(setup.get(), 0, GTK_UNIT_MM);
  gtk_page_setup_set_left_margin(setup.get(), 0, GTK_UNIT_MM);
  gtk_page_setup_set_right_margin(setup.get(), 0, GTK_UNIT_MM);
  webkit_print_operation_set_page_setup(op, setup.get());
}

// The file printer writes the PDF; the name is the file backend's own.
bool print_to_file(WebKitPrintOperation* op, const std::string& path, GtkPageOrientation orientation) {
  error_slot error;
  gchar_ptr uri(g_filename_to_uri(path.c_str(), nullptr, error.out()));
  if (!uri) {
    std::fprintf(stderr, "fw: print to %s: %s\n", path.c_str(), error.message());
    return false;
  }
  auto settings = adopt(gtk_print_settings_new());
  gtk_print_settings_set_printer(settings.get(), "Print to File");
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_URI, uri.get());
  gtk_print_settings_set(settings.get(), GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
  handle<GtkPaperSize, gtk_paper_size_free> a4(gtk_paper_size_new(GTK_PAPER_NAME_A4));
  gtk_print_settings_set_paper_size(settings.get(), a4.get());
  gtk_print_settings_set_orientation(settings.get(), orientation);
  webkit_print_operation_set_print_settings(op, settings.get());
  webkit_print_operation_print(op);
  return true;
}

}  // namespace

void run_print(const App& app, WebKitPrintOperation* op, GtkWindow* parent, bool landscape) {
  const auto orientation = landscape ? GTK_PAGE_ORIENTATION_LANDSCAPE : GTK_PAGE_ORIENTATION_PORTRAIT;
  use_a4(op, orientation);
  // Kept until the engine is done with it: "finished" follows success and
  // failure alike (the engine's own idiom for a print it starts).
  g_object_ref(op);
  g_signal_connect(op, "finished", G_CALLBACK(g_object_unref), nullptr);
  connect(op, "failed", [](WebKitPrintOperation*, GError* e) {
    std::fprintf(stderr, "fw: printing failed: %s\n", e ? e->message : "");
  });
  if (auto scripted = take_test_answer(app)) {
    const json* to = scripted->is_object() && scripted->contains("printTo") ? &(*scripted)["printTo"] : nullptr;
    if (to && to->is_string() && print_to_file(op, to->get<std::string>(), orientation)) return;
    g_object_unref(op);  // a scripted cancel: nothing starts, nothing finishes
    return;
  }
  if (webkit_print_operation_run_dialog(op, parent) == WEBKIT_PRINT_OPERATION_RESPONSE_CANCEL) g_object_unref(op);
}

}  // namespace fw
