#pragma once
#include "framework/app.hpp"

#include <filesystem>

namespace calvenor::shell {

// The application context from the compiled-in declarations and pages.
fw::Context make_context();

// Where resources/ lives: the override, the build tree, or the installed folder.
std::filesystem::path resource_dir();

}  // namespace calvenor::shell
