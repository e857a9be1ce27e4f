// The settings window's font lists.
#include "settings/system_fonts.hpp"
#include "shell/commands.hpp"

namespace calvenor::shell {

void cmd_get_system_fonts(fw::App&, const fw::Invocation& inv) {
  auto fonts = settings::system_font_families();
  if (!fonts) return inv.reject(fonts.error());
  inv.resolve(fw::json(*fonts));
}

}  // namespace calvenor::shell
