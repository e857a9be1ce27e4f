#include "shell/lifecycle.hpp"

#include "shell/states.hpp"

namespace calvenor::shell {

std::expected<void, std::string> setup_app(fw::App& app) {
  const auto& argv = app.argv();
  if (argv.size() > 1) {
    auto lock = app.state<InitialFile>().path.lock();
    if (lock) **lock = argv[1];
  }
  return {};
}

void on_second_instance(fw::App&, std::vector<std::string>, std::string) {}

void on_main_close_requested(fw::App&, fw::Window&, const fw::WindowEvent&) {}

void on_server_window_destroyed(fw::App&, fw::Window&, const fw::WindowEvent&) {}

void on_run_event(fw::App&, const fw::RunEvent&) {}

}  // namespace calvenor::shell
