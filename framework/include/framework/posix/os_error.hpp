#pragma once
// The one form in which a system error reaches the pages.
#include <string>

namespace fw::posix {

// "{message} (os error N)", e.g. "No such file or directory (os error 2)";
// the pages tell a missing file by "os error 2".
std::string os_error_text(int error_number);

}  // namespace fw::posix
