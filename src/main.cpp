// Process entry: everything happens in the application shell.
#include "shell/run.hpp"

int main(int argc, char** argv) { return calvenor::shell::run(argc, argv); }
