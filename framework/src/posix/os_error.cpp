#include "framework/posix/os_error.hpp"

#include <string.h>

namespace fw::posix {

std::string os_error_text(int error_number) {
  char buffer[256];
  // GNU strerror_r: thread-safe, returns the message (maybe a static string).
  const char* message = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(message) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace fw::posix
