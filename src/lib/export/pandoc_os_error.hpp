#pragma once
// The operating system's text for an errno value, in the form the pages show:
// "{message} (os error N)".
#include <string>

namespace calvenor::pandoc {

std::string os_error_text(int error_number);

}  // namespace calvenor::pandoc
