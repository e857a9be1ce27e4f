#pragma once
// Assembling and running an application: facilities, managed states, the
// command handler, window and run events, and the main loop.
#include "framework/assets.hpp"
#include "framework/invocation.hpp"
#include "framework/window.hpp"

#include <any>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace fw {

class App;

struct Identity {
  std::string product_name;  // "Calvenor 2"
  std::string version;       // "1.6.0"
  std::string identifier;    // "com.Maker.pkg"
  std::string authors;
  std::string description;
  std::string package_name;
  std::string automation_name;  // the WebDriver session's application name
};

struct CliArgument {
  std::string name;
  int index = 1;
  bool takes_value = true;
  bool required = false;
  std::string description;
};

struct CliDeclaration {
  std::string description;
  std::vector<CliArgument> args;
};

struct Permissions;  // framework/acl.hpp

// What the application is built from; made once, on its own thread.
struct Context {
  Identity identity;
  std::vector<WindowConfig> windows;  // every declared window; the `create` ones are made at start
  CliDeclaration cli;
  AssetTable assets;
  std::shared_ptr<const Permissions> permissions;
  std::filesystem::path resource_dir;
  // Where the bridge's web-process extension lies; empty: calls take the
  // script-message and fetch paths only.
  std::filesystem::path web_extension_dir;
  bool allow_automation = false;  // WebDriver may drive the windows
  std::map<std::string, std::string> page_values;  // added to every page's API object
};

enum class RunEventKind { Ready, ExitRequested, Exit };
struct RunEvent {
  RunEventKind kind;
  int code = 0;
};

using SetupFn = std::function<std::expected<void, std::string>(App&)>;
using SecondInstanceFn = std::function<void(App&, std::vector<std::string> argv, std::string cwd)>;
using WindowEventFn = std::function<void(App&, Window&, const WindowEvent&)>;
// false: name not handled, and the call is left untouched for the caller to refuse.
using CommandHandler = std::function<bool(App&, Invocation&&)>;
// A page emitted an event (after it went out to every window).
using PageEmitFn = std::function<void(App&, Window&, const std::string& event, const json& payload)>;
using RunEventFn = std::function<void(App&, const RunEvent&)>;

// A platform facility: registered by name; set up in registration order.
struct Facility {
  std::string name;
  std::function<std::expected<void, std::string>(App&)> init;
  std::function<void(App&)> on_exit;
};

class Builder {
 public:
  Builder();

  Builder& facility(Facility f);
  template <class T, class... A>
  Builder& manage(A&&... a) {
    states_.emplace_back(std::type_index(typeid(T)), std::make_shared<T>(std::forward<A>(a)...));
    return *this;
  }
  Builder& setup(SetupFn fn);
  Builder& single_instance(SecondInstanceFn fn);
  Builder& on_window_event(WindowEventFn fn);
  Builder& on_page_emit(PageEmitFn fn);
  Builder& invoke_handler(CommandHandler fn);

  // Fails if a state type was registered twice.
  std::expected<std::unique_ptr<App>, std::string> build(Context ctx, int argc, char** argv);

  // Internal: the order registrations were made in (tests).
  const std::vector<std::string>& order() const noexcept { return order_; }

 private:
  friend class App;
  std::vector<Facility> facilities_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> states_;
  SetupFn setup_;
  SecondInstanceFn second_instance_;
  bool single_instance_on_ = false;
  std::vector<WindowEventFn> window_listeners_;
  std::vector<PageEmitFn> page_emit_listeners_;
  CommandHandler handler_;
  std::vector<std::string> order_;
};

class App {
 public:
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Runs the main loop; returns the exit code asked for.
  int run(RunEventFn on_run_event);

  const Context& context() const noexcept;
  const std::vector<std::string>& argv() const noexcept;

  template <class T>
  T& state() {
    return *static_cast<T*>(state_ptr(std::type_index(typeid(T))));
  }

  // Main thread only.
  WindowPtr window(const std::string& label) const;
  std::vector<WindowPtr> windows() const;
  std::expected<WindowPtr, std::string> create_window(WindowConfig cfg);

  // Any thread.
  void emit(const std::string& event, const json& payload);
  void exit(int code);
  void spawn(std::function<void()> task);  // on the worker pool

  // Facility registry, for the framework's own facilities.
  struct Impl;
  Impl& impl() noexcept { return *impl_; }

 private:
  friend class Builder;
  explicit App(std::unique_ptr<Impl> impl);
  void* state_ptr(std::type_index t) const;
  std::unique_ptr<Impl> impl_;
};

// Builds `make` on a thread with an 8 MiB stack and waits for it.
std::expected<Context, std::string> build_context_on_thread(std::function<Context()> make);

}  // namespace fw
