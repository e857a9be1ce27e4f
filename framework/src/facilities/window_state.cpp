#include "framework/facilities.hpp"

namespace fw::facilities {

Facility window_state(WindowStateOptions) { return {"window-state", {}, {}}; }

}  // namespace fw::facilities
