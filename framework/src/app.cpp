/*
 * Assembles the application, runs its main loop and ends it. Builder collects facilities and
 * callbacks, build() copies them into App::Impl and initialises the facilities, and run() hands
 * control to GApplication. Its command-line signal then creates the configured windows, calls
 * setup and reports Ready. The window map is shared by lookup, events and shutdown, and work from
 * other threads reaches it through run_on_main. An exit request and the loop's own shutdown both
 * lead to the same exit handlers, which run once.
 */
#include "a11y_env.hpp"
#include "app_impl.hpp"
#include "framework/main_thread.hpp"
#include "render_mode.hpp"
#include "window_gtk.hpp"

#include <pthread.h>

#include <cstring>
#include <fmt/format.h>
#include <thread>

namespace fw {

// ---- Builder ---------------------------------------------------------------

Builder::Builder() = default;

// The name is recorded first, because f is moved from on the next line.
Builder& Builder::facility(Facility f) {
  order_.push_back("facility:" + f.name);
  facilities_.push_back(std::move(f));
  return *this;
}
// A second call replaces the function; window and page-emit listeners, by contrast, add up.
Builder& Builder::setup(SetupFn fn) {
  order_.push_back("setup");
  setup_ = std::move(fn);
  return *this;
}
// This is a request: build() falls back to a non-unique application when no session bus can be
// reached.
Builder& Builder::single_instance(SecondInstanceFn fn) {
  order_.push_back("facility:single-instance");
  second_instance_ = std::move(fn);
  single_instance_on_ = true;
  return *this;
}
Builder& Builder::on_window_event(WindowEventFn fn) {
  order_.push_back("window-event");
  window_listeners_.push_back(std::move(fn));
  return *this;
}
Builder& Builder::on_page_emit(PageEmitFn fn) {
  page_emit_listeners_.push_back(std::move(fn));
  return *this;
}
Builder& Builder::invoke_handler(CommandHandler fn) {
  order_.push_back("invoke-handler");
  handler_ = std::move(fn);
  return *this;
}

namespace {

// Tries a real connection and drops the error, so a failure of whatever kind simply means no
// single instance.
bool session_bus_available() {
  error_slot err;
  auto bus = adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, err.out()));
  return bus != nullptr;
}

}  // namespace

// Takes the context over but copies the callbacks out of the builder. The order matters:
// environment first, then the worker threads, then registration, and facilities last, so that they
// receive a complete App.
std::expected<std::unique_ptr<App>, std::string> Builder::build(Context ctx, int argc, char** argv) {
  // Before any thread that could read the environment is started.
  RenderMode render = choose_render_mode();
  keep_accessibility_off_when_asked();
  auto impl = std::make_unique<App::Impl>();
  impl->render = render;
  // A type registered twice ends the build instead of one value silently replacing the other.
  for (auto& [type, value] : states_) {
    if (impl->states.contains(type))
      return std::unexpected(fmt::format("state for type '{}' is already being managed", type.name()));
    impl->states.emplace(type, value);
  }
  impl->ctx = std::move(ctx);
  for (int i = 0; i < argc; ++i) impl->argv.emplace_back(argv[i]);
  impl->facilities = facilities_;
  impl->setup = setup_;
  impl->second_instance = second_instance_;
  impl->window_listeners = window_listeners_;
  impl->page_emit_listeners = page_emit_listeners_;
  impl->handler = handler_;
  // hardware_concurrency may return 0, which the minimum covers: 0 or 2 gives 4 threads, 16 gives
  // 16.
  unsigned n = std::max(4u, std::thread::hardware_concurrency());
  impl->workers = std::make_unique<WorkerPool>(n);

  // With this flag GApplication emits command-line, not activate, both for its own start and for
  // arguments sent by a second copy.
  auto flags = GApplicationFlags(G_APPLICATION_HANDLES_COMMAND_LINE);
  bool unique = single_instance_on_ && session_bus_available();
  if (!unique) flags = GApplicationFlags(flags | G_APPLICATION_NON_UNIQUE);
  // GTK accepts a null id, whereas an empty string is not a valid one.
  const char* id = impl->ctx.identity.identifier.empty() ? nullptr : impl->ctx.identity.identifier.c_str();
  impl->gapp = adopt(gtk_application_new(id, flags));

  auto app = std::unique_ptr<App>(new App(std::move(impl)));
  app->impl_->owner = app.get();
  auto& gapp = app->impl_->gapp;
  if (unique) {
    error_slot err;
    // Registering now, ahead of run(), tells whether another copy owns the name before any
    // facility is initialised.
    if (!g_application_register(G_APPLICATION(gapp.get()), nullptr, err.out()))
      return std::unexpected(fmt::format("failed to register the application: {}", err.message()));
    if (g_application_get_is_remote(G_APPLICATION(gapp.get()))) {
      // Another copy runs: hand it our arguments and working directory, then end.
      int rc = g_application_run(G_APPLICATION(gapp.get()), argc, argv);
      std::exit(rc == 0 ? 0 : rc);
    }
  }
  // No window has been made by this code yet, and the built-in operations are registered later, in
  // run(). The first failing facility ends the build.
  for (auto& f : app->impl_->facilities) {
    if (!f.init) continue;
    if (auto r = f.init(*app); !r) return std::unexpected(fmt::format("facility {}: {}", f.name, r.error()));
  }
  return app;
}

// ---- App -------------------------------------------------------------------

App::App(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The pool's threads are joined when it is destroyed. Doing that here, and not in member order,
// keeps the facility operations and scopes alive until the last task has ended.
App::~App() {
  impl_->windows.clear();
  impl_->workers.reset();
}

const Context& App::context() const noexcept { return impl_->ctx; }
const std::vector<std::string>& App::argv() const noexcept { return impl_->argv; }

// Asking for a type that was not registered is a programming error and aborts. The pointer is
// borrowed; the App keeps ownership.
void* App::state_ptr(std::type_index t) const {
  auto it = impl_->states.find(t);
  if (it == impl_->states.end()) {
    std::fprintf(stderr, "state not managed: %s\n", t.name());
    std::abort();
  }
  return it->second.get();
}

// A destroyed window can still be in the map, so it is treated as absent and its label may be used
// again.
WindowPtr App::window(const std::string& label) const {
  auto it = impl_->windows.find(label);
  if (it == impl_->windows.end() || it->second->destroyed()) return nullptr;
  return it->second;
}

// The list is a copy holding shared ownership, so a caller may destroy windows while walking it.
std::vector<WindowPtr> App::windows() const {
  std::vector<WindowPtr> out;
  for (auto& [label, w] : impl_->windows)
    if (!w->destroyed()) out.push_back(w);
  return out;
}

std::expected<WindowPtr, std::string> App::create_window(WindowConfig cfg) {
  if (cfg.label.empty()) return std::unexpected("a window needs a label");
  if (window(cfg.label)) return std::unexpected(fmt::format("a window with label `{}` already exists", cfg.label));
  // Hooks run after the label checks and may change the config before the window is built.
  for (auto& hook : impl_->window_config_hooks) hook(cfg);
  auto w = std::make_shared<GtkWindowImpl>(*this, std::move(cfg));
  // Own pages share a web process by being related to a live view of the same kind. The first such
  // window found serves; with none, or for a foreign or separate page, this stays null.
  WebKitWebView* related = nullptr;
  if (w->own_page() && !w->config().separate_process) {
    for (auto& [label, other] : impl_->windows)
      if (other->own_page() && !other->config().separate_process && !other->destroyed() && other->web_view()) {
        related = other->web_view();
        break;
      }
  }
  // Replaces the entry of a destroyed window with the same label. If create() fails the entry is
  // removed, which frees the label.
  impl_->windows[w->label()] = w;
  if (auto r = w->create(related); !r) {
    impl_->windows.erase(w->label());
    return std::unexpected(r.error());
  }
  return w;
}

void App::emit(const std::string& event, const json& payload) {
  // Serialised once, on the caller's thread, for all receivers. Invalid UTF-8 is replaced, where
  // the default handler would throw.
  std::string text = payload.dump(-1, ' ', false, json::error_handler_t::replace);
  run_on_main([this, event, text = std::move(text)] {
    for (auto& [label, w] : impl_->windows)
      if (!w->destroyed() && w->shows_own_origin()) w->deliver_event(event, text);
  });
}

// The task runs on a pool thread, so it must go through run_on_main before touching windows.
void App::spawn(std::function<void()> task) { impl_->workers->spawn(std::move(task)); }

// Listeners run in the order they were added. They share one event, so any of them can set
// prevent_close.
void App::Impl::window_event(Window& w, const WindowEvent& ev) {
  for (auto& l : window_listeners) l(*owner, w, ev);
}

void App::Impl::run_exit_handlers() {
  if (exit_handlers_ran) return;
  // Set before the handlers run, so a handler that leads back here does not start them again.
  exit_handlers_ran = true;
  for (auto& f : facilities)
    if (f.on_exit) f.on_exit(*owner);
  if (run_event) run_event(*owner, RunEvent{RunEventKind::Exit, exit_code});
}

// May be called from any thread, and repeated calls do nothing. The code is stored before the
// handlers because the Exit event carries it, and the handlers run while the windows still exist.
void App::exit(int code) {
  run_on_main([this, code] {
    if (impl_->exiting) return;
    impl_->exiting = true;
    impl_->exit_code = code;
    impl_->run_exit_handlers();
    for (auto& w : windows()) w->destroy();
    g_application_quit(G_APPLICATION(impl_->gapp.get()));
  });
}

namespace {

int on_command_line(GApplication*, GApplicationCommandLine* cmdline, gpointer data) {
  auto* app = static_cast<App*>(data);
  auto& impl = app->impl();
  // This runs in the first copy when a later one forwards its arguments. Its return value becomes
  // the exit status of that later copy.
  if (g_application_command_line_get_is_remote(cmdline)) {
    int argc = 0;
    gstrv_ptr argv(g_application_command_line_get_arguments(cmdline, &argc));
    std::vector<std::string> args(argv.get(), argv.get() + argc);
    const gchar* cwd = g_application_command_line_get_cwd(cmdline);
    if (impl.second_instance) impl.second_instance(*app, std::move(args), cwd ? cwd : "");
    return 0;
  }
  if (impl.started) return 0;
  impl.started = true;
  // Keeps the application from ending while it has no window yet. The release comes after Ready;
  // the failure paths call quit, which does not wait for holds.
  g_application_hold(G_APPLICATION(impl.gapp.get()));
  init_web_context(*app);
  for (const auto& cfg : impl.ctx.windows) {
    if (!cfg.create) continue;
    if (auto r = app->create_window(cfg); !r) {
      std::fprintf(stderr, "Failed to setup app: %s\n", r.error().c_str());
      impl.exit_code = 1;
      g_application_quit(G_APPLICATION(impl.gapp.get()));
      return 1;
    }
  }
  // The configured windows exist by now, so setup can look them up by label.
  if (impl.setup) {
    if (auto r = impl.setup(*app); !r) {
      std::fprintf(stderr, "Failed to setup app: %s\n", r.error().c_str());
      impl.exit_code = 1;
      g_application_quit(G_APPLICATION(impl.gapp.get()));
      return 1;
    }
  }
  if (impl.run_event) impl.run_event(*app, RunEvent{RunEventKind::Ready});
  g_application_release(G_APPLICATION(impl.gapp.get()));
  return 0;
}

void on_shutdown(GApplication*, gpointer data) {
  // The last window closed without an exit request: the app ends normally.
  static_cast<App*>(data)->impl().run_exit_handlers();
}

}  // namespace

int App::run(RunEventFn on_run_event) {
  mark_main_thread();
  impl_->owner = this;
  impl_->run_event = std::move(on_run_event);
  register_builtin_ops(*this);
  GApplication* g = G_APPLICATION(impl_->gapp.get());
  g_signal_connect(g, "command-line", G_CALLBACK(on_command_line), this);
  g_signal_connect(g, "shutdown", G_CALLBACK(on_shutdown), this);
  std::vector<char*> argv;
  // These pointers refer to the strings in impl_->argv, which must not change while the loop runs.
  // The closing null is not counted in the argc passed below.
  for (auto& a : impl_->argv) argv.push_back(a.data());
  argv.push_back(nullptr);
  int rc = g_application_run(g, int(impl_->argv.size()), argv.data());
  impl_->windows.clear();
  // After exit() its code counts, even 0. Otherwise a non-zero code from a failed start wins, then
  // the loop's own status.
  return impl_->exiting ? impl_->exit_code : (impl_->exit_code ? impl_->exit_code : rc);
}

// ---- Context thread --------------------------------------------------------

std::expected<Context, std::string> build_context_on_thread(std::function<Context()> make) {
  // The job can live on this stack because the thread is joined before the function returns. The
  // join also makes result and failure readable without a lock.
  struct Job {
    std::function<Context()> make;
    std::optional<Context> result;
    std::string failure;
  } job{std::move(make), {}, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8 * 1024 * 1024);
  pthread_t thread;
  int rc = pthread_create(
      &thread, &attr,
      [](void* p) -> void* {
        auto* j = static_cast<Job*>(p);
        // An exception leaving a thread's start function would end the process, so its message is
        // carried back in the job.
        try {
          j->result = j->make();
        } catch (const std::exception& e) {
          j->failure = e.what();
        }
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return std::unexpected(fmt::format("unable to create thread with 8MiB stack: {}", std::strerror(rc)));
  pthread_join(thread, nullptr);
  if (!job.result) return std::unexpected("the generated application context failed during creation: " + job.failure);
  return std::move(*job.result);
}

}  // namespace fw
