#include "framework/facilities.hpp"

namespace fw::facilities {

Facility fs() {
  return {"fs", {}, {}};
}

}  // namespace fw::facilities
