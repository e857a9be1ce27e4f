#include "a11y_env.hpp"

#include <cstdlib>
#include <cstring>

namespace fw {

// NO_AT_BRIDGE=1 keeps GTK from loading its accessibility bridge, but WebKit
// still asks the session bus for the accessibility bus's address, for its web
// processes and for the proxy of their sandbox, and that question starts the
// bus and its registry. An address already given is not asked for: one that
// leads nowhere (the sandbox binds the path, so it must exist) keeps the
// question from being asked, and an empty address for the web processes
// keeps them from trying it. Addresses the user set are left alone.
void keep_accessibility_off_when_asked() {
  const char* off = std::getenv("NO_AT_BRIDGE");
  if (!off || std::strcmp(off, "1") != 0) return;
  if (std::getenv("AT_SPI_BUS_ADDRESS") || std::getenv("WEBKIT_A11Y_BUS_ADDRESS")) return;
  setenv("AT_SPI_BUS_ADDRESS", "unix:path=/dev/null", 0);
  setenv("WEBKIT_A11Y_BUS_ADDRESS", "", 0);
}

}  // namespace fw
