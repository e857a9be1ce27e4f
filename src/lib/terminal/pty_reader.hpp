#pragma once
// The session's output reader: reads the shell's output, gathers it into
// chunks (up to 64 KiB, or what comes within a few milliseconds of the first
// byte), turns each into text and sends it as `terminal-data`, at most
// OutputGate::kWindow chunks ahead of the page.
#include "framework/posix/unique_fd.hpp"
#include "terminal/output_gate.hpp"
#include "terminal/terminal_events.hpp"

#include <chrono>
#include <cstddef>
#include <memory>

namespace calvenor::terminal {

inline constexpr std::size_t kChunkBytes = 64 * 1024;
inline constexpr std::chrono::milliseconds kGatherTime{4};

// Runs until the output ends, a read fails or the gate closes; prints
// "PTY Reader thread finished." then.
void read_output(fw::posix::unique_fd reader, std::shared_ptr<OutputGate> gate, TerminalEvents events);

}  // namespace calvenor::terminal
