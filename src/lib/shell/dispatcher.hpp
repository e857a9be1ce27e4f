#pragma once
// The application's command handler: 29 names, each run on the main thread
// or as a task, with its arguments read in order.
#include "framework/app.hpp"

#include <span>
#include <string_view>

namespace calvenor::shell {

struct CommandInfo {
  std::string_view name;
  bool main_thread;
};

// Returns false when the name is not one of the table's.
bool dispatch_command(fw::App& app, fw::Invocation inv);

std::span<const CommandInfo> command_table();

}  // namespace calvenor::shell
