#include "framework/facilities.hpp"

namespace fw::facilities {

Facility dialog() {
  return {"dialog", {}, {}};
}

}  // namespace fw::facilities
