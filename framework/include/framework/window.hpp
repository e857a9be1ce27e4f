#pragma once
// Application windows: a frameless GTK window holding one web view.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fw {

using json = nlohmann::json;

struct WindowConfig {
  std::string label;
  std::string url;  // a page file name ("index.html") or an absolute URL
  std::string title;
  int width = 800;
  int height = 600;
  std::optional<int> min_width, min_height;
  std::optional<int> x, y;
  bool create = true;  // made when the loop is ready; else opened by its command
  bool resizable = true;
  bool visible = true;  // shown when made
  bool decorations = true;
  bool transparent = false;
  bool focus = true;  // given the focus when shown
  bool always_on_top = false;
  bool devtools = false;
  // false: a foreign server's page at an http URL: a web process of its own,
  // no page API, no app:/asset: schemes, navigation kept to the URL's origin.
  bool own_page = true;
  // A foreign page's script, run in its top frame at document start.
  std::string init_script;
  // An own page in a web process of its own instead of the shared one: its
  // script and painting then never hold up the other windows.
  bool separate_process = false;
  // false: the page draws nothing that only WebKit's compositor draws (a
  // backdrop blur). Where web views paint on the CPU it is then never
  // composited, and its page sees `composited: false` on its host object.
  bool needs_compositing = true;
};

// PageLoaded: an own page has finished loading (its modules have run).
enum class WindowEventKind { CloseRequested, Destroyed, Moved, Resized, Focused, PageLoaded };

struct WindowEvent {
  WindowEventKind kind;
  int x = 0, y = 0, width = 0, height = 0;
  bool focused = false;
  // For CloseRequested: a listener sets this to keep the window open.
  bool* prevent_close = nullptr;
  // For CloseRequested: asked by the window manager (its close button, Alt+F4),
  // not by the program or a page.
  bool from_window_manager = false;
};

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
};

class Window {
 public:
  virtual ~Window() = default;

  virtual const std::string& label() const noexcept = 0;
  virtual const WindowConfig& config() const noexcept = 0;
  virtual bool own_page() const noexcept = 0;

  // Every operation below runs on the main thread.
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void close() = 0;    // as if the user closed it (listeners may prevent)
  virtual void destroy() = 0;  // closes without asking
  virtual void focus() = 0;
  virtual void minimize() = 0;
  virtual void unminimize() = 0;
  virtual void maximize() = 0;
  virtual void unmaximize() = 0;
  virtual void toggle_maximize() = 0;
  virtual bool is_maximized() const = 0;
  virtual bool is_minimized() const = 0;
  virtual void set_fullscreen(bool on) = 0;
  virtual bool is_fullscreen() const = 0;
  virtual bool is_visible() const = 0;
  virtual bool is_focused() const = 0;
  virtual void set_always_on_top(bool on) = 0;
  // A window painted on the CPU is composited from now on: its page has
  // become see-through. Nothing where it is composited already.
  virtual void composite() = 0;
  virtual void set_title(const std::string& title) = 0;
  // The window's frame (the window manager's theme variant) and the page's
  // default colour scheme for what it does not style itself.
  virtual void set_dark_theme(bool on) = 0;
  virtual void set_geometry(const Geometry& g) = 0;
  virtual Geometry geometry() const = 0;
  virtual void start_dragging() = 0;
  virtual void start_resize(std::string_view edge) = 0;
  virtual void toggle_inspector() = 0;
  enum class PageOrientation { portrait, landscape };
  virtual void print(PageOrientation orientation) = 0;

  // Runs script in the page's main world; the result is dropped.
  virtual void eval(const std::string& script) = 0;
  // Delivers an event to the page's listeners.
  virtual void deliver_event(const std::string& name, const std::string& payload_json) = 0;

  // The raw GtkWindow*, for facilities (dialogs need a parent).
  virtual void* native_handle() const noexcept = 0;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace fw
