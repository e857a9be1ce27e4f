#pragma once
// Printing a web view on A4: the print dialog, or under automation a PDF
// file that a scripted answer names.
#include "app_impl.hpp"

#include <webkit2/webkit2.h>

namespace fw {

// Runs `op` (a print operation of a view in `parent`) on A4. Under
// automation a waiting scripted answer decides instead of the dialog:
// {"printTo": "/abs/file.pdf"} prints to that file, any other answer
// cancels. Holds `op` until the printing has finished or failed.
// `landscape` turns the page (a board printout is wider than tall).
void run_print(const App& app, WebKitPrintOperation* op, GtkWindow* parent, bool landscape = false);

}  // namespace fw
