#pragma once

#include <string>
#include <string_view>

namespace calvenor::epub {

// The system's message for an errno value: "No such file or directory (os error 2)".
std::string io_error_to_string(int error_number);

// The text of a failure to take the cover image into the book.
std::string cover_image_error_message(std::string_view packager_message);

}  // namespace calvenor::epub
