// Native context menus built by pages: a menu is kept by id, shown at the
// pointer, and an item's action is sent back to the page as "fw:menu".
#include "facilities/internal.hpp"
#include "facilities/op.hpp"
#include "framework/handle.hpp"
#include "framework/main_thread.hpp"
#include "window_gtk.hpp"

#include <gtk/gtk.h>

namespace fw {
namespace {

// One entry of a menu, holding its submenu by value. The whole tree therefore lives in nested
// vectors, and a pointer to an item lasts only until the vector around it changes.
struct Item {
  std::string id, text, predefined, accelerator;
  bool enabled = true;
  // Empty means a plain item; false means a check item that is not ticked.
  std::optional<bool> checked;
  std::vector<Item> items;  // a submenu
};

// The counters only go up, so the id of a closed menu is not handed to a later one. Ids for items
// come from one counter across all menus.
struct Menus {
  int next = 1, next_item = 1;
  std::map<int, std::vector<Item>> menus;
};

Menus& menus() {
  static Menus m;  // main thread only
  return m;
}

// The names a page may give in "item", with the WebKit command each one runs. "Separator" is
// accepted too but has no command, so it is handled apart.
constexpr std::pair<const char*, const char*> kPredefined[] = {
    {"Copy", WEBKIT_EDITING_COMMAND_COPY},
    {"Cut", WEBKIT_EDITING_COMMAND_CUT},
    {"Paste", WEBKIT_EDITING_COMMAND_PASTE},
    {"SelectAll", WEBKIT_EDITING_COMMAND_SELECT_ALL},
    {"Undo", WEBKIT_EDITING_COMMAND_UNDO},
    {"Redo", WEBKIT_EDITING_COMMAND_REDO},
};

// Serves twice: read_item uses it to reject unknown names, and the activate handler to choose
// between a command and an event. Null, also for an empty name, means there is no command.
const char* editing_command(std::string_view name) {
  for (auto [n, cmd] : kPredefined)
    if (name == n) return cmd;
  return nullptr;
}

std::string default_text(std::string_view predefined) {
  if (predefined == "SelectAll") return "Select All";
  return std::string(predefined);
}

// Reads one item and, by recursion, its submenu. An error at any depth rejects the whole item.
std::expected<Item, std::string> read_item(const json& j) {
  if (!j.is_object()) return std::unexpected("a menu item must be an object");
  Item it;
  it.predefined = ops::opt_text(j, "item");
  if (!it.predefined.empty() && it.predefined != "Separator" && !editing_command(it.predefined))
    return std::unexpected("unknown predefined menu item: " + it.predefined);
  it.id = ops::opt_text(j, "id");
  // An item without an id gets one such as "item-1", so that its event and later calls can still
  // name it. Ids given by the page are not checked for duplicates.
  if (it.id.empty()) it.id = "item-" + std::to_string(menus().next_item++);
  // A text from the page wins; without one, "SelectAll" reads "Select All" and an item that is not
  // predefined stays blank.
  it.text = ops::opt_text(j, "text", default_text(it.predefined));
  it.accelerator = ops::opt_text(j, "accelerator");
  if (j.contains("enabled") && j["enabled"].is_boolean()) it.enabled = j["enabled"].get<bool>();
  if (j.contains("checked") && j["checked"].is_boolean()) it.checked = j["checked"].get<bool>();
  if (j.contains("items") && j["items"].is_array())
    for (const auto& sub : j["items"]) {
      auto s = read_item(sub);
      if (!s) return s;
      it.items.push_back(std::move(*s));
    }
  return it;
}

// The reverse of read_item. Optional keys are left out when unset, so a page can tell a plain item
// from an unticked one by the absence of "checked".
json item_json(const Item& it) {
  json j = {{"id", it.id}, {"text", it.text}, {"enabled", it.enabled}};
  if (!it.predefined.empty()) j["item"] = it.predefined;
  if (it.checked) j["checked"] = *it.checked;
  if (!it.items.empty()) {
    j["items"] = json::array();
    for (const auto& s : it.items) j["items"].push_back(item_json(s));
  }
  return j;
}

// Missing "items" means an empty list, which lets a page create a menu first and fill it later. A
// value of another type is an error.
std::expected<std::vector<Item>, std::string> read_items(const json& a) {
  std::vector<Item> out;
  if (!a.is_object() || !a.contains("items")) return out;
  if (!a["items"].is_array()) return std::unexpected("`items` must be a list");
  for (const auto& j : a["items"]) {
    auto it = read_item(j);
    if (!it) return std::unexpected(it.error());
    out.push_back(std::move(*it));
  }
  return out;
}

// Looks up the menu named by "rid". The pointer leads into a std::map, so it stays good when other
// menus are added or closed, and ends when this one is. Success also proves that the arguments are
// an object, which the callers rely on.
std::expected<std::vector<Item>*, std::string> menu_of(const Invocation& inv) {
  const json& a = inv.args();
  if (!a.is_object() || !a.contains("rid") || !a["rid"].is_number_integer())
    return std::unexpected(invalid_args(inv.name(), "rid", "expected a menu id"));
  auto it = menus().menus.find(a["rid"].get<int>());
  if (it == menus().menus.end()) return std::unexpected("menu not found");
  return &it->second;
}

// Searches depth first: an item, then its submenu, then the next sibling. With duplicate ids the
// first in that order is found.
Item* find_item(std::vector<Item>& items, std::string_view id) {
  for (auto& it : items) {
    if (it.id == id) return &it;
    if (auto* sub = find_item(it.items, id)) return sub;
  }
  return nullptr;
}

std::expected<Item*, std::string> item_of(const Invocation& inv) {
  auto m = menu_of(inv);
  if (!m) return std::unexpected(m.error());
  auto id = Args(inv).text("id");
  if (!id) return std::unexpected(id.error());
  Item* it = find_item(**m, *id);
  if (!it) return std::unexpected("menu item not found: " + *id);
  return it;
}

// Turns the items into GTK widgets, calling itself for submenus. The same rid is passed down, so
// an event from a nested item names the top-level menu. The window is held weakly, since the menu
// must not keep it alive.
GtkWidget* build(const std::vector<Item>& items, int rid, std::weak_ptr<GtkWindowImpl> win) {
  GtkWidget* menu = gtk_menu_new();
  for (const auto& it : items) {
    GtkWidget* w = nullptr;
    if (it.predefined == "Separator") {
      w = gtk_separator_menu_item_new();
    } else if (it.checked) {
      w = gtk_check_menu_item_new_with_label(it.text.c_str());
      // Set before the handler is connected: changing the state activates the item in GTK 3, and
      // the page would otherwise receive an event nobody clicked for.
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(w), *it.checked);
    } else {
      w = gtk_menu_item_new_with_label(it.text.c_str());
    }
    gtk_widget_set_sensitive(w, it.enabled);
    // An item with a submenu only opens it and gets no handler, so its own id is not sent to the
    // page.
    if (!it.items.empty()) {
      gtk_menu_item_set_submenu(GTK_MENU_ITEM(w), build(it.items, rid, win));
    } else if (it.predefined != "Separator") {
      // The id and name are copied, because the stored item can be changed or removed while the
      // menu is on screen.
      connect(w, "activate", [win, rid, id = it.id, pre = it.predefined](GtkMenuItem*) {
        auto w = win.lock();
        if (!w || w->destroyed()) return;
        // Editing commands act inside the web view and send nothing to the page. Other items send,
        // for example, {"menu": 3, "id": "open"}.
        if (const char* cmd = editing_command(pre))
          webkit_web_view_execute_editing_command(w->web_view(), cmd);
        else
          w->deliver_event("fw:menu", json{{"menu", rid}, {"id", id}}.dump());
      });
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), w);
  }
  return menu;
}

// Builds fresh widgets for each showing, so changes to the stored items appear the next time and
// not in a menu already open.
void popup(GtkWindowImpl& win, const std::vector<Item>& items, int rid, const json& at) {
  GtkWidget* menu = build(items, rid, win.weak_from_this());
  // GTK 3 widgets start hidden, so the items have to be shown before the menu pops up.
  gtk_widget_show_all(menu);
  GtkWidget* view = GTK_WIDGET(win.web_view());
  gtk_menu_attach_to_widget(GTK_MENU(menu), view, nullptr);
  // Destroyed after the activated item's handler has run.
  g_signal_connect(menu, "deactivate",
                   G_CALLBACK(+[](GtkMenuShell* m, gpointer) { post_to_main([m] { gtk_widget_destroy(GTK_WIDGET(m)); }); }),
                   nullptr);
  GdkWindow* gw = gtk_widget_get_window(view);
  // A view that is not realised has no GdkWindow to place the menu against, so nothing is popped
  // up.
  if (!gw) return;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gw));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  // A rectangle of one pixel serves as a point; with north-west gravity on both sides, the menu's
  // top left corner lands on it.
  GdkRectangle rect{0, 0, 1, 1};
  // Both coordinates must be numbers, or the pointer's position is used; fractions are cut, so
  // 12.7 becomes 12. With no pointer either, the menu opens at the view's origin.
  if (at.is_object() && at.contains("x") && at.contains("y") && at["x"].is_number() && at["y"].is_number()) {
    rect.x = int(at["x"].get<double>());
    rect.y = int(at["y"].get<double>());
  } else if (pointer) {
    gdk_window_get_device_position(gw, pointer, &rect.x, &rect.y, nullptr);
  }
  // The request came through the page, not a GDK event: GTK still wants a
  // trigger to take its pointer grab from, so one is made for it.
  handle<GdkEvent, gdk_event_free> trigger(gdk_event_new(GDK_BUTTON_PRESS));
  // Freeing the event drops a reference on its window, so the event needs one of its own.
  trigger->button.window = GDK_WINDOW(g_object_ref(gw));
  trigger->button.button = 3;
  trigger->button.time = gtk_get_current_event_time();
  trigger->button.x = rect.x;
  trigger->button.y = rect.y;
  if (pointer) gdk_event_set_device(trigger.get(), pointer);
  gtk_menu_popup_at_rect(GTK_MENU(menu), gw, &rect, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger.get());
}

using ops::Result;

}  // namespace

// These run on the main thread because they share the menu table, which has no lock, and because
// popup calls GTK.
void register_menu_ops(App& app) {
  ops::on_main(app, "menu|new", [](App&, Window&, const Invocation& inv) -> Result {
    auto items = read_items(inv.args());
    if (!items) return std::unexpected(items.error());
    // The id is taken after the items have been read, so a rejected menu leaves no entry and uses
    // no number.
    int rid = menus().next++;
    menus().menus[rid] = std::move(*items);
    return json{{"rid", rid}};
  });
  for (const char* op : {"append", "prepend", "insert"}) {
    std::string name = op;
    ops::on_main(app, "menu|" + name, [name](App&, Window&, const Invocation& inv) -> Result {
      auto m = menu_of(inv);
      if (!m) return std::unexpected(m.error());
      auto items = read_items(inv.args());
      if (!items) return std::unexpected(items.error());
      // Append starts from the end and prepend from 0. Insert uses "position", defaulting to the
      // end and cut to the size: 10 in a menu of three items becomes 3.
      size_t pos = name == "prepend" ? 0 : (*m)->size();
      if (name == "insert") pos = std::min<size_t>(inv.args().value("position", pos), (*m)->size());
      (*m)->insert((*m)->begin() + long(pos), items->begin(), items->end());
      return json(nullptr);
    });
  }
  ops::on_main(app, "menu|remove", [](App&, Window&, const Invocation& inv) -> Result {
    auto m = menu_of(inv);
    if (!m) return std::unexpected(m.error());
    auto id = Args(inv).text("id");
    if (!id) return std::unexpected(id.error());
    // Looks at the top level only and removes each match there. An id that is not found still
    // counts as success.
    std::erase_if(**m, [&](const Item& it) { return it.id == *id; });
    return json(nullptr);
  });
  ops::on_main(app, "menu|remove_at", [](App&, Window&, const Invocation& inv) -> Result {
    auto m = menu_of(inv);
    if (!m) return std::unexpected(m.error());
    // A missing position becomes the largest size_t, which the range check below turns into no
    // change.
    size_t pos = inv.args().value("position", size_t(-1));
    if (pos >= (*m)->size()) return json(nullptr);
    (*m)->erase((*m)->begin() + long(pos));
    return json(nullptr);
  });
  ops::on_main(app, "menu|items", [](App&, Window&, const Invocation& inv) -> Result {
    auto m = menu_of(inv);
    if (!m) return std::unexpected(m.error());
    json out = json::array();
    for (const auto& it : **m) out.push_back(item_json(it));
    return out;
  });
  // A lookup, so a missing menu, a missing item or a bad id answers null where the operations
  // below return an error.
  ops::on_main(app, "menu|get", [](App&, Window&, const Invocation& inv) -> Result {
    auto it = item_of(inv);
    if (!it) return json(nullptr);
    return item_json(**it);
  });
  ops::on_main(app, "menu|text", [](App&, Window&, const Invocation& inv) -> Result {
    auto it = item_of(inv);
    if (!it) return std::unexpected(it.error());
    return json((*it)->text);
  });
  ops::on_main(app, "menu|is_enabled", [](App&, Window&, const Invocation& inv) -> Result {
    auto it = item_of(inv);
    if (!it) return std::unexpected(it.error());
    return json((*it)->enabled);
  });
  ops::on_main(app, "menu|is_checked", [](App&, Window&, const Invocation& inv) -> Result {
    auto it = item_of(inv);
    if (!it) return std::unexpected(it.error());
    return json((*it)->checked.value_or(false));
  });
  ops::on_main(app, "menu|set_text", [](App&, Window&, const Invocation& inv) -> Result {
    // Both arguments are read first, but a missing item is reported ahead of a bad value. The
    // other setters keep this order.
    auto it = item_of(inv);
    auto v = Args(inv).text("text");
    if (!it) return std::unexpected(it.error());
    if (!v) return std::unexpected(v.error());
    (*it)->text = *v;
    return json(nullptr);
  });
  ops::on_main(app, "menu|set_enabled", [](App&, Window&, const Invocation& inv) -> Result {
    auto it = item_of(inv);
    auto v = Args(inv).boolean("enabled");
    if (!it) return std::unexpected(it.error());
    if (!v) return std::unexpected(v.error());
    (*it)->enabled = *v;
    return json(nullptr);
  });
  ops::on_main(app, "menu|set_checked", [](App&, Window&, const Invocation& inv) -> Result {
    auto it = item_of(inv);
    auto v = Args(inv).boolean("checked");
    if (!it) return std::unexpected(it.error());
    if (!v) return std::unexpected(v.error());
    (*it)->checked = *v;
    return json(nullptr);
  });
  ops::on_main(app, "menu|set_accelerator", [](App&, Window&, const Invocation& inv) -> Result {
    auto it = item_of(inv);
    if (!it) return std::unexpected(it.error());
    (*it)->accelerator = ops::opt_text(inv.args(), "accelerator");
    return json(nullptr);
  });
  ops::on_main(app, "menu|popup", [](App&, Window& w, const Invocation& inv) -> Result {
    auto m = menu_of(inv);
    if (!m) return std::unexpected(m.error());
    const json& a = inv.args();
    // The rid can be read without checks because menu_of has already validated it. The call
    // answers once the menu is requested; the user's choice arrives later as an event.
    popup(static_cast<GtkWindowImpl&>(w), **m, a["rid"].get<int>(), a.value("at", json(nullptr)));
    return json(nullptr);
  });
  // Releasing a page's handle on a menu.
  ops::on_main(app, "resources|close", [](App&, Window&, const Invocation& inv) -> Result {
    const json& a = inv.args();
    // An unknown or malformed id is ignored, so closing twice does no harm. A menu still on screen
    // keeps working, since its widgets hold their own copies.
    if (a.is_object() && a.contains("rid") && a["rid"].is_number_integer()) menus().menus.erase(a["rid"].get<int>());
    return json(nullptr);
  });
}

}  // namespace fw
