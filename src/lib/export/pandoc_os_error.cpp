/*
 * Formats an errno value through the generic category and appends the number in parentheses.
 */
#include "export/pandoc_os_error.hpp"

#include <system_error>

namespace calvenor::pandoc {

std::string os_error_text(int error_number) {
  return std::generic_category().message(error_number) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace calvenor::pandoc
