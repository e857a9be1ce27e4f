#pragma once
#include <cstdlib>
#include <cstring>

namespace calvenor::shell {
// WebDriver may drive the program, and test hooks apply, only under this variable.
inline bool automation_enabled() {
  const char* v = std::getenv("CALVENOR_AUTOMATION");
  return v && std::strcmp(v, "1") == 0;
}
}  // namespace calvenor::shell
