// The start-up file hand-off: each slot hands its path out once.
#include "shell/commands.hpp"
#include "shell/states.hpp"

namespace calvenor::shell {
namespace {

template <class Slot>
Reply take(fw::App& app) {
  auto lock = app.state<Slot>().path.lock();
  if (!lock) return std::unexpected(kBrokenLock);
  std::optional<std::string> value = std::move(**lock);
  (**lock).reset();
  return value ? fw::json(*value) : fw::json(nullptr);
}

}  // namespace

Reply get_initial_file(const fw::Call& call) { return take<InitialFile>(call.app); }
Reply get_second_instance_file(const fw::Call& call) { return take<SecondInstanceFile>(call.app); }
Reply get_mac_file_event(const fw::Call& call) { return take<MacFileBuffer>(call.app); }

}  // namespace calvenor::shell
