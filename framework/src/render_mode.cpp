#include "render_mode.hpp"

#include <cstdlib>
#include <filesystem>

namespace fw {

// With no GPU render node WebKit paints through a software GL, which costs
// some 90 MB and a slower start per window; painting on the CPU is cheaper
// there and looks the same. A value the user set is left alone.
void choose_render_mode() {
  constexpr const char* cpu = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
  if (std::getenv(cpu)) return;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().starts_with("renderD")) return;
  setenv(cpu, "1", 0);
}

}  // namespace fw
