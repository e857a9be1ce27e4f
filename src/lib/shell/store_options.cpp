#include "framework/facilities.hpp"

namespace calvenor::shell {

fw::facilities::StoreOptions store_options() { return {}; }

}  // namespace calvenor::shell
