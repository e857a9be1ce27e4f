#include "framework/facilities.hpp"

namespace fw::facilities {

Facility store(StoreOptions) {
  return {"store", {}, {}};
}

}  // namespace fw::facilities
