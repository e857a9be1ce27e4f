/*
 * Prefixes the packager's message so that the cover step is named.
 */
#include "export/epub/epub_errors.hpp"

namespace calvenor::epub {

std::string cover_image_error_message(std::string_view packager_message) {
  return "Failed to add cover image: " + std::string(packager_message);
}

}  // namespace calvenor::epub
