#include "framework/facilities.hpp"

namespace fw::facilities {

Facility clipboard() {
  return {"clipboard", {}, {}};
}

}  // namespace fw::facilities
