// Process entry: everything happens in the application shell.
#include "framework/allocator.hpp"
#include "shell/run.hpp"

int main(int argc, char** argv) {
  fw::tune_allocator();
  return calvenor::shell::run(argc, argv);
}
