#pragma once

#include <expected>
#include <string>

namespace calvenor::epub {

// A random (version 4) UUID from the kernel's random source, in lower-case
// hyphenated form; the error is the system's message.
std::expected<std::string, std::string> random_uuid();

}  // namespace calvenor::epub
