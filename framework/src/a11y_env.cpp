#include "a11y_env.hpp"

#include <cstdlib>
#include <cstring>

namespace fw {

// NO_AT_BRIDGE=1 keeps GTK from loading its accessibility bridge, but WebKit
// still asks the session bus for the accessibility bus's address for its web
// processes (and their sandbox's proxy), and that starts the bus and its
// registry. An empty address tells WebKit there is none. An address the user
// set is left alone.
void keep_accessibility_off_when_asked() {
  const char* off = std::getenv("NO_AT_BRIDGE");
  if (!off || std::strcmp(off, "1") != 0) return;
  setenv("WEBKIT_A11Y_BUS_ADDRESS", "", 0);
}

}  // namespace fw
