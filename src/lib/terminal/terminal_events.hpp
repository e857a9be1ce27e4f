#pragma once
// Where a session's threads send what they have: in the program, events to
// the pages; in tests, a recorder.
#include "framework/app.hpp"

#include <cstdint>
#include <functional>
#include <string>

namespace calvenor::terminal {

struct TerminalEvents {
  // `terminal-data`: a text chunk of the shell's output.
  std::function<void(std::uint64_t session, std::string text)> data;
  // `terminal-exit`: the shell has ended.
  std::function<void(std::uint64_t session)> exit;
};

// From the main thread: `terminal-data` to the window labelled `terminal`,
// `terminal-exit` to every window while that window exists. Callable from
// any thread.
TerminalEvents app_events(fw::App& app);

}  // namespace calvenor::terminal
