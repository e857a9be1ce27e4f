#pragma once

#include <string>
#include <string_view>

namespace calvenor::epub {

// The text of a failure to take the cover image into the book.
std::string cover_image_error_message(std::string_view packager_message);

}  // namespace calvenor::epub
