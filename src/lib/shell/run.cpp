// The program's start: the registrations in their fixed order, the context
// built on its own thread, then the main loop until an exit is asked for.
#include "shell/run.hpp"

#include "framework/command.hpp"
#include "framework/facilities.hpp"
#include "shell/commands.hpp"
#include "shell/context.hpp"
#include "shell/lifecycle.hpp"
#include "shell/states.hpp"
#include "shell/store_notices.hpp"

#include <cstdio>

namespace calvenor::shell {

// The store facility keeps the API keys out of the files (see settings/).
fw::facilities::StoreOptions store_options();

int run(int argc, char** argv) {
  auto notices = store_notices();
  fw::facilities::WindowStateOptions window_state;
  window_state.on_unreadable = [notices](const std::filesystem::path& file, const std::filesystem::path& copy) {
    notices->unreadable(file, copy);
  };
  fw::Builder builder;
  builder.facility(fw::facilities::os())
      .facility(fw::facilities::cli())
      .manage<MacFileBuffer>()
      .manage<InitialFile>()
      .manage<SecondInstanceFile>()
      .manage<TerminalState>()
      .manage<OpenCodeProcess>()
      .manage<SillyTavernProcess>()
      .setup(setup_app)
      .single_instance(on_second_instance)
      .facility(fw::facilities::clipboard())
      .on_window_event(on_main_close_requested)
      .on_window_event(on_board_close_requested)
      .on_page_emit([notices](fw::App& app, fw::Window& w, const std::string& event, const fw::json&) {
        notices->on_page_emit(app, w, event);
      })
      .facility(fw::facilities::window_state(std::move(window_state)))
      .facility(fw::facilities::store(store_options()))
      .facility(fw::facilities::dialog())
      .facility(fw::facilities::fs())
      .invoke_handler(fw::command_handler(commands()))
      .on_window_event(on_server_window_destroyed);

  auto ctx = fw::build_context_on_thread(make_context);
  if (!ctx) {
    std::fprintf(stderr, "%s\n", ctx.error().c_str());
    return 101;
  }
  auto app = builder.build(std::move(*ctx), argc, argv);
  if (!app) {
    std::fprintf(stderr, "error while building the application: %s\n", app.error().c_str());
    return 101;
  }
  return (*app)->run(on_run_event);
}

}  // namespace calvenor::shell
