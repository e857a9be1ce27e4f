#pragma once
#include "framework/app.hpp"

#include <filesystem>

namespace calvenor::shell {

// The application context from the compiled-in declarations and pages.
fw::Context make_context();

// Where resources/ lives: the override, the build tree, or the installed folder.
std::filesystem::path resource_dir();
// The bridge's web-process extension: in the build tree beside the program,
// else where it is installed; CALVENOR_WEB_EXTENSION_DIR overrides both (empty:
// none, calls take the script-message and fetch paths).
std::filesystem::path web_extension_dir();

}  // namespace calvenor::shell
