// The window openers: one toggle over the windows declared in manifest/.
#include "framework/toggle.hpp"
#include "shell/commands.hpp"

#include <cstdio>

namespace calvenor::shell {

fw::Handler toggles(std::string label) {
  return [label = std::move(label)](const fw::Call& call) -> fw::Later {
    // The openers always answer null; a failed build is only logged.
    fw::toggle_window(call.app, label, [answer = fw::Answer(call)](std::expected<void, std::string> r) {
      if (!r) std::fprintf(stderr, "could not open window: %s\n", r.error().c_str());
      answer(nullptr);
    });
    return {};
  };
}

}  // namespace calvenor::shell
