#pragma once
// This launch's command line matched against the declared arguments.
#include "framework/app.hpp"

namespace calvenor::shell {

// {name: value or null} for every declared argument, or an error when the
// command line holds an option or more positional values than declared.
std::expected<fw::json, std::string> match_command_line(const fw::CliDeclaration& decl,
                                                        const std::vector<std::string>& argv);

// The argument list as one line: ["a", "b \"c\""].
std::string debug_list(const std::vector<std::string>& argv);

}  // namespace calvenor::shell
