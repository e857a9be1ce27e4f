#pragma once
// Runs an external program without a shell: arguments passed as an argv,
// standard input empty, standard output drained and dropped, standard error
// captured. A program still running at the time limit is killed with its
// process group.
#include <chrono>
#include <expected>
#include <string>
#include <vector>

namespace calvenor::pandoc {

struct ProcessOutcome {
  bool exited_zero = false;
  bool timed_out = false;
  std::string standard_error;  // raw bytes
  std::string standard_output; // kept only when asked for
};

// The error is the text of a start failure (no such program, not executable).
std::expected<ProcessOutcome, std::string> run_process(const std::string& program,
                                                       const std::vector<std::string>& arguments,
                                                       std::chrono::milliseconds time_limit,
                                                       bool keep_standard_output = false);

}  // namespace calvenor::pandoc
