// The start-up file hand-off: each slot hands its path out once.
#include "shell/commands.hpp"
#include "shell/states.hpp"

namespace calvenor::shell {
namespace {

template <class Slot>
void take(fw::App& app, const fw::Invocation& inv) {
  auto lock = app.state<Slot>().path.lock();
  if (!lock) {
    inv.reject(kBrokenLock);
    return;
  }
  std::optional<std::string> value = std::move(**lock);
  (**lock).reset();
  inv.resolve(value ? fw::json(*value) : fw::json(nullptr));
}

}  // namespace

void cmd_get_initial_file(fw::App& app, const fw::Invocation& inv) { take<InitialFile>(app, inv); }
void cmd_get_second_instance_file(fw::App& app, const fw::Invocation& inv) { take<SecondInstanceFile>(app, inv); }
void cmd_get_mac_file_event(fw::App& app, const fw::Invocation& inv) { take<MacFileBuffer>(app, inv); }

}  // namespace calvenor::shell
