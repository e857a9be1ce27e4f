#include "framework/facilities.hpp"

namespace fw::facilities {

Facility os() {
  return {"os", {}, {}};
}

}  // namespace fw::facilities
