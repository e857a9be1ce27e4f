// The operating system's values every page receives at start.
#include "framework/facilities.hpp"

#include <sys/utsname.h>

namespace fw {

json os_values() {
  struct utsname u {};
  ::uname(&u);
  return {{"type", "linux"},     {"platform", "linux"}, {"family", "unix"}, {"eol", "\n"},
          {"version", u.release}, {"arch", u.machine},  {"exeExtension", ""}};
}

}  // namespace fw

namespace fw::facilities {

// Nothing to call: its values are part of every page's start (page_init_json).
Facility os() { return {"os", {}, {}}; }

}  // namespace fw::facilities
