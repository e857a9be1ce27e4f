#pragma once
// What the two launchers share: start a server into its slot, wait until it
// accepts connections, then open its window. The slot's lock is held only to
// take, stop, start and store; never across the wait or the window.
#include "framework/command.hpp"
#include "servers/readiness.hpp"
#include "servers/server_command.hpp"
#include "servers/server_slots.hpp"
#include "servers/server_window.hpp"

#include <string>

namespace calvenor::servers {

struct LaunchPlan {
  ServerCommand command;
  std::string program;  // named in the not-found text
  std::string shown;    // the command as the early-end text names it
  std::uint16_t port;
  ReadinessBound bound;
  std::string timeout_text;
  ServerWindow window;
};

// Takes the slot's child (if any) out under its lock; a broken lock is an
// error for a command.
std::expected<std::optional<ServerChild>, std::string> take_child(fw::Guarded<ServerSlot>& slot);

// On a worker: an older child is stopped first, the new one stored, awaited
// and shown. Answers the call once: null when the window opened.
void launch(fw::App& app, fw::Guarded<ServerSlot>& slot, LaunchPlan plan, fw::Answer answer);

}  // namespace calvenor::servers
