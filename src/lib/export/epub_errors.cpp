#include "export/epub_errors.hpp"

#include <cstring>

namespace calvenor::epub {

std::string io_error_to_string(int error_number) {
  char buffer[256];
  // GNU strerror_r: thread-safe, may return a static string instead of buffer.
  const char* message = strerror_r(error_number, buffer, sizeof buffer);
  return std::string(message) + " (os error " + std::to_string(error_number) + ")";
}

std::string cover_image_error_message(std::string_view packager_message) {
  return "Failed to add cover image: " + std::string(packager_message);
}

}  // namespace calvenor::epub
