#include "servers/server_launch.hpp"

#include "common/broken_lock.hpp"
#include "framework/main_thread.hpp"
#include "servers/launch_texts.hpp"
#include "servers/server_stop.hpp"

namespace calvenor::servers {
namespace {

// Starts the new child in place of the old one, both under one hold of the
// lock, so overlapping launches never leave a started server outside it.
// No watch: the program is ending and nothing was started.
std::expected<std::optional<ExitWatch>, std::string> start_into(fw::Guarded<ServerSlot>& slot,
                                                                const ServerCommand& command) {
  auto lock = slot.lock();
  if (!lock) return std::unexpected(kBrokenLock);
  if ((*lock)->closed) return std::nullopt;
  if (auto old = std::exchange((*lock)->child, std::nullopt)) stop_server(std::move(*old));
  auto child = start_server(command);
  if (!child) return std::unexpected(start_failed(child.error()));
  auto watch = child->watch();
  if (!watch) {
    stop_server(std::move(*child));
    return std::unexpected(start_failed(watch.error()));
  }
  (*lock)->child = std::move(*child);
  return std::move(*watch);
}

// Whether the slot still holds the child this launch started.
bool holds(fw::Guarded<ServerSlot>& slot, pid_t pid) {
  auto lock = slot.lock();
  return lock && !(*lock)->closed && (*lock)->child && (*lock)->child->pid() == pid;
}

// An ended child leaves the slot at once and is reaped, when it is still there.
void drop_ended(fw::Guarded<ServerSlot>& slot, pid_t pid) {
  auto lock = slot.lock();
  if (!lock || !(*lock)->child || (*lock)->child->pid() != pid) return;
  stop_server(std::move(*std::exchange((*lock)->child, std::nullopt)));
}

}  // namespace

std::expected<std::optional<ServerChild>, std::string> take_child(fw::Guarded<ServerSlot>& slot) {
  auto lock = slot.lock();
  if (!lock) return std::unexpected(kBrokenLock);
  return std::exchange((*lock)->child, std::nullopt);
}

void launch(fw::App& app, fw::Guarded<ServerSlot>& slot, LaunchPlan plan, fw::Answer answer) {
  auto started = start_into(slot, plan.command);
  if (!started) return answer(std::unexpected(started.error()));
  if (!*started) return;  // the program is ending: nobody waits for the answer
  const ExitWatch& watch = **started;
  const pid_t pid = watch.pid();
  auto r = wait_until_ready(watch, plan.port, plan.bound, [&] { return holds(slot, pid); });
  switch (r.state) {
    case Readiness::ended:
      drop_ended(slot, pid);
      return answer(std::unexpected(ended_early(plan.program, plan.shown, r.status)));
    case Readiness::abandoned:
      // A newer launch took its place, or the program is ending.
      return answer(nullptr);
    case Readiness::timed_out:
      // Left in the slot: the next launch or the exit stops it.
      return answer(std::unexpected(plan.timeout_text));
    case Readiness::ready:
      break;
  }
  fw::run_on_main([&app, window = std::move(plan.window), answer] {
    auto opened = open_server_window(app, window);
    if (!opened) return answer(std::unexpected(opened.error()));
    answer(nullptr);
  });
}

}  // namespace calvenor::servers
