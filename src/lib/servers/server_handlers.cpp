/*
 * Empties the server slots when a server window is destroyed or the program exits. A destroyed
 * window stops just its own server; the exit closes both slots against further launches and stops
 * both servers under one time bound.
 */
#include "servers/commands.hpp"
#include "servers/server_slots.hpp"
#include "servers/server_stop.hpp"

namespace calvenor::servers {
namespace {

// A broken lock is skipped: that server is left running.
std::optional<ServerChild> take_for_handler(fw::Guarded<ServerSlot>& slot, bool close) {
  auto lock = slot.lock();
  if (!lock) return std::nullopt;
  // Set under the same lock hold that takes the child, so no launch can store a new one in
  // between.
  if (close) (*lock)->closed = true;
  return std::exchange((*lock)->child, std::nullopt);
}

}  // namespace

void on_server_window_destroyed(fw::App& app, fw::Window& window, const fw::WindowEvent& ev) {
  if (ev.kind != fw::WindowEventKind::Destroyed) return;
  std::optional<ServerChild> child;
  if (window.label() == "opencode")
    child = take_for_handler(app.state<OpenCodeProcess>().slot, false);
  else if (window.label() == "silly_tavern")
    child = take_for_handler(app.state<SillyTavernProcess>().slot, false);
  // Nothing is left to stop when open_opencode took the child before closing the window.
  if (child) stop_server(std::move(*child));
}

void on_exit(fw::App& app) {
  std::vector<ServerChild> children;
  if (auto c = take_for_handler(app.state<OpenCodeProcess>().slot, true)) children.push_back(std::move(*c));
  if (auto c = take_for_handler(app.state<SillyTavernProcess>().slot, true)) children.push_back(std::move(*c));
  // Called even with no children, because it also finishes stops still in their grace period.
  stop_servers_at_exit(std::move(children));
}

}  // namespace calvenor::servers
