#pragma once
// Internals of App shared by the framework's own files.
#include "framework/app.hpp"
#include "framework/command.hpp"
#include "framework/handle.hpp"
#include "framework/worker_pool.hpp"
#include "caret_rest.hpp"
#include "render_mode.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace fw {

class GtkWindowImpl;

struct Scopes;  // scope.hpp
std::shared_ptr<Scopes> make_scopes();

// A facility operation: "plugin:{facility}|{op}" from a page.
using FacilityOp = std::function<void(App&, Window&, Invocation)>;

struct App::Impl {
  App* owner = nullptr;
  Context ctx;
  std::vector<std::string> argv;
  std::vector<Facility> facilities;
  std::unordered_map<std::type_index, std::shared_ptr<void>> states;
  SetupFn setup;
  SecondInstanceFn second_instance;
  std::vector<WindowEventFn> window_listeners;
  std::vector<PageEmitFn> page_emit_listeners;
  CommandHandler handler;
  RunEventFn run_event;

  CaretRest caret_rest;  // before the windows: they hold its address
  gobject_ptr<GtkApplication> gapp;
  gobject_ptr<WebKitWebContext> web_context;  // shared by every own page
  std::map<std::string, std::shared_ptr<GtkWindowImpl>> windows;
  std::unique_ptr<WorkerPool> workers;
  std::map<std::string, FacilityOp> facility_ops;
  std::shared_ptr<Scopes> scopes = make_scopes();  // paths picked or dropped this run
  // Run on each new window's config before it is built (saved geometry).
  std::vector<std::function<void(WindowConfig&)>> window_config_hooks;
  RenderMode render;
  bool started = false;
  bool exiting = false;
  bool exit_handlers_ran = false;
  int exit_code = 0;
  bool automation_main_given = false;

  // Facility operations are rows of the command shape, named "{facility}|{op}".
  void register_ops(std::vector<Command> rows);
  void window_event(Window& w, const WindowEvent& ev);
  void run_exit_handlers();
};

// Creates the shared web context with the page schemes and automation.
void init_web_context(App& app);

// Registers the framework's built-in facility operations (window, event, app, ...).
void register_builtin_ops(App& app);
void register_asset_ops(App& app);

// Routes one decoded bridge call. `window` is the calling window.
void route_message(App& app, GtkWindowImpl& window, std::string cmd, json args,
                   std::shared_ptr<Invocation::Reply> reply);

}  // namespace fw
