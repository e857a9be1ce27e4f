#pragma once

namespace calvenor::shell {
// Assembles the application and runs it; returns the process exit code.
int run(int argc, char** argv);
}  // namespace calvenor::shell
