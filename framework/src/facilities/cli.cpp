#include "framework/facilities.hpp"

namespace fw::facilities {

Facility cli() {
  return {"cli", {}, {}};
}

}  // namespace fw::facilities
