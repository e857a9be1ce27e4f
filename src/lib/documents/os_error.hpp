#pragma once

#include <string>

namespace calvenor::documents {

// "{message} (os error N)", the form the pages match on (e.g. "os error 2").
std::string os_error_text(int error_number);

}  // namespace calvenor::documents
