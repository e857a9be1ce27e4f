// Message boxes and file choosers on GTK's native dialogs. Every file or
// folder the user picks joins the run-time scope before the page sees it.
#include "facilities/dialog_responder.hpp"
#include "facilities/op.hpp"
#include "framework/facilities.hpp"
#include "framework/handle.hpp"
#include "framework/main_thread.hpp"
#include "scope.hpp"

#include <gtk/gtk.h>

namespace fw::facilities {
namespace {

using Done = std::function<void(int response)>;

GtkWindow* parent_of(Window& w) { return GTK_WINDOW(w.native_handle()); }

// Message boxes: a modal GtkMessageDialog, answered through its response.
void run_message(Window& parent, const json& a, std::vector<std::pair<std::string, int>> buttons, Done done) {
  // With no kind given, a box with two buttons shows the question icon, while an explicit
  // "warning" or "error" keeps its own whatever the number of buttons.
  std::string kind = ops::opt_text(a, "kind", "info");
  GtkMessageType type = kind == "warning" ? GTK_MESSAGE_WARNING : kind == "error" ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO;
  if (buttons.size() > 1 && kind == "info") type = GTK_MESSAGE_QUESTION;
  std::string message = ops::opt_text(a, "message");
  // The message goes in as an argument to "%s", so percent signs in the page's text are not read
  // as format directives.
  GtkWidget* dlg = gtk_message_dialog_new(parent_of(parent), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                          GTK_BUTTONS_NONE, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dlg), ops::opt_text(a, "title").c_str());
  for (const auto& [label, id] : buttons) gtk_dialog_add_button(GTK_DIALOG(dlg), label.c_str(), id);
  gtk_dialog_set_default_response(GTK_DIALOG(dlg), buttons.front().second);
  connect(dlg, "response", [done = std::move(done)](GtkDialog* d, int response) mutable {
    // Moving the callback into a local empties the stored one, so a repeated response cannot
    // answer twice. The local also outlives the dialog, which is destroyed before the callback
    // runs.
    Done call = std::exchange(done, nullptr);
    gtk_widget_destroy(GTK_WIDGET(d));
    if (call) call(response);
  });
  gtk_widget_show_all(dlg);
}

// Adds one GTK filter per object in "filters". Entries of the wrong type are skipped rather than
// reported, and a missing or malformed list leaves the chooser unfiltered.
void add_filters(GtkFileChooser* chooser, const json& o) {
  if (!o.contains("filters") || !o["filters"].is_array()) return;
  for (const auto& f : o["filters"]) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, ops::opt_text(f, "name").c_str());
    for (const auto& ext : f.value("extensions", json::array())) {
      if (!ext.is_string()) continue;
      // GTK 3 patterns are case-sensitive: spell each letter both ways.
      std::string pattern = "*.";
      // "mp3" becomes "*.[mM][pP]3": letters turn into two-way classes, other characters are
      // copied. The unsigned char matters because std::isalpha is undefined for negative values.
      for (unsigned char c : ext.get<std::string>()) {
        if (std::isalpha(c))
          pattern += std::string("[") + char(std::tolower(c)) + char(std::toupper(c)) + "]";
        else
          pattern += char(c);
      }
      // The extension "*" stands for all files. Built the usual way it would be "*.*", which
      // misses names without a dot.
      gtk_file_filter_add_pattern(filter, ext.get<std::string>() == "*" ? "*" : pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
}

// Decides what "defaultPath" means from the disk and the mode. An existing folder is opened as the
// current folder in both modes; otherwise the path names a file to suggest or to preselect.
void set_default_path(GtkFileChooser* chooser, const json& o, bool saving) {
  std::string def = ops::opt_text(o, "defaultPath");
  if (def.empty()) return;
  std::error_code ec;
  std::filesystem::path p(def);
  if (std::filesystem::is_directory(p, ec)) {
    gtk_file_chooser_set_current_folder(chooser, def.c_str());
  } else if (saving) {
    // Saving to "/home/u/a.txt" opens "/home/u" with "a.txt" typed in. A bare "a.txt" has no
    // parent, so only the name is set. The file need not exist, which is why the name is set apart
    // from the folder.
    if (p.has_parent_path()) gtk_file_chooser_set_current_folder(chooser, p.parent_path().c_str());
    gtk_file_chooser_set_current_name(chooser, p.filename().c_str());
  } else {
    gtk_file_chooser_set_filename(chooser, def.c_str());
  }
}

// Copies the names into strings before the list that GTK handed over is released at the end of the
// function.
std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> out;
  const gstring_list_ptr list(gtk_file_chooser_get_filenames(chooser));
  for (GSList* l = list.get(); l; l = l->next) out.emplace_back(static_cast<char*>(l->data));
  return out;
}

using Picked = std::function<void(std::optional<std::vector<std::string>>)>;

// Shows a native chooser and returns at once; done is called later with the paths, or with nullopt
// for a response other than accept.
void run_chooser(Window& parent, const json& o, GtkFileChooserAction action, Picked done) {
  bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
  std::string title = ops::opt_text(o, "title", saving ? "Save File" : "Open File");
  GtkFileChooserNative* native =
      gtk_file_chooser_native_new(title.c_str(), parent_of(parent), action, nullptr, nullptr);
  auto* chooser = GTK_FILE_CHOOSER(native);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  // GTK does not allow multiple selection in save mode, so the option is ignored there.
  gtk_file_chooser_set_select_multiple(chooser, !saving && ops::opt_flag(o, "multiple"));
  if (saving) gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  // Keeps the choice to local files, since chosen_paths works with file names and not with URIs.
  gtk_file_chooser_set_local_only(chooser, TRUE);
  add_filters(chooser, o);
  set_default_path(chooser, o, saving);
  connect(native, "response", [done = std::move(done)](GtkNativeDialog* d, int response) mutable {
    Picked call = std::exchange(done, nullptr);
    std::optional<std::vector<std::string>> picked;
    // The paths must be read while the chooser is still alive, so this comes before its reference
    // is handed to the posted task.
    if (response == GTK_RESPONSE_ACCEPT) picked = chosen_paths(GTK_FILE_CHOOSER(d));
    // Drop our reference once GTK is done with the signal.
    post_to_main([owned = std::shared_ptr<GtkNativeDialog>(d, gobject_unref{})] {});
    if (call) call(std::move(picked));
  });
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

// Grants the picks and shapes the answer: a path, a list, or null.
json answer_picks(App& app, const json& picks, Pick kind, bool multiple) {
  // Accepts both forms a scripted answer can take, a string or an array; the real chooser passes
  // an array. Other values, null included, leave the list empty, which answers null and grants
  // nothing.
  std::vector<std::string> paths;
  if (picks.is_string()) paths.push_back(picks.get<std::string>());
  if (picks.is_array())
    for (const auto& p : picks)
      if (p.is_string()) paths.push_back(p.get<std::string>());
  if (paths.empty()) return nullptr;
  // Each path is granted before the answer goes back, so the page can use it in its very next
  // call.
  for (const auto& p : paths) grant_pick(app, p, kind);
  // The shape follows the request, not the number picked: one file chosen with "multiple" set
  // gives ["/a"], without it "/a".
  if (multiple) return paths;
  return paths.front();
}

// Common path of open and save. The folder, multiple and recursive options have no effect when
// saving.
void pick(App& app, Window& w, Invocation inv, bool saving) {
  json o = ops::options(inv);
  bool directory = !saving && ops::opt_flag(o, "directory");
  bool multiple = !saving && ops::opt_flag(o, "multiple");
  Pick kind = !directory ? Pick::File : ops::opt_flag(o, "recursive") ? Pick::FolderRecursive : Pick::Folder;
  // A scripted answer goes through the same granting and shaping as a real pick, so both leave the
  // same scope behind.
  if (auto scripted = take_test_answer(app)) {
    inv.resolve(answer_picks(app, *scripted, kind, multiple));
    return;
  }
  auto action = saving ? GTK_FILE_CHOOSER_ACTION_SAVE
                       : directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  // The callback holds its own copy of inv because this function returns long before the user
  // answers.
  run_chooser(w, o, action, [&app, inv, kind, multiple](std::optional<std::vector<std::string>> picked) {
    inv.resolve(picked ? answer_picks(app, json(*picked), kind, multiple) : json(nullptr));
  });
}

// message: one button; ask: Yes/No; confirm: Ok/Cancel. Labels may be given.
void message_box(App& app, Window& w, Invocation inv, int buttons) {
  const json& a = inv.args().is_object() ? inv.args() : json::object();
  if (auto scripted = take_test_answer(app)) {
    // Only a scripted JSON true counts as yes; the string "yes" or a null gives false. The
    // one-button box answers null whatever the script held.
    inv.resolve(buttons == 1 ? json(nullptr) : json(scripted->is_boolean() && scripted->get<bool>()));
    return;
  }
  std::vector<std::pair<std::string, int>> labels;
  if (buttons == 1) {
    labels = {{ops::opt_text(a, "okLabel", "OK"), GTK_RESPONSE_OK}};
  } else {
    // The number selects a form and is not a count: 2 is ask and 3 is confirm, and both have two
    // buttons.
    bool ask = buttons == 2;
    labels = {{ops::opt_text(a, "okLabel", ask ? "Yes" : "OK"), GTK_RESPONSE_OK},
              {ops::opt_text(a, "cancelLabel", ask ? "No" : "Cancel"), GTK_RESPONSE_CANCEL}};
    std::swap(labels[0], labels[1]);  // GTK lists the affirmative button last
  }
  // Closing the box without a button arrives as a different response, so it counts as a refusal
  // and gives false.
  run_message(w, a, labels, [inv, buttons](int response) {
    inv.resolve(buttons == 1 ? json(nullptr) : json(response == GTK_RESPONSE_OK));
  });
}

}  // namespace

// These handlers take the invocation itself and resolve it when the user responds, instead of
// returning a result.
Facility dialog() {
  return {"dialog",
          [](App& app) -> std::expected<void, std::string> {
            auto& impl = app.impl();
            impl.register_op("dialog|open", [](App& app, Window& w, Invocation inv) { pick(app, w, inv, false); });
            impl.register_op("dialog|save", [](App& app, Window& w, Invocation inv) { pick(app, w, inv, true); });
            impl.register_op("dialog|message", [](App& app, Window& w, Invocation inv) { message_box(app, w, inv, 1); });
            impl.register_op("dialog|ask", [](App& app, Window& w, Invocation inv) { message_box(app, w, inv, 2); });
            impl.register_op("dialog|confirm", [](App& app, Window& w, Invocation inv) { message_box(app, w, inv, 3); });
            return {};
          },
          {}};
}

}  // namespace fw::facilities
