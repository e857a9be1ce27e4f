#pragma once
// What a session starts: the program, its start folder and its environment,
// all worked out before the fork (the child may only exec).
#include <optional>
#include <string>
#include <vector>

namespace calvenor::terminal {

struct ShellCommand {
  std::string program;             // as chosen, for the error text
  std::string path;                // what is executed
  std::string cwd;                 // the start folder used
  std::vector<std::string> env;    // NAME=value
};

// The user's login shell (passwd entry), else $SHELL, else /bin/sh.
std::string default_shell();

// A name without a slash is looked up along `path_var`; one with a slash is
// taken from the current folder; nothing found leaves the name unchanged.
std::string find_program(const std::string& name, const std::string& path_var);

// The given folder if it is one; else HOME if it is a folder; else the
// program's current folder.
std::string start_folder(const std::optional<std::string>& cwd, const std::string& home);

// This process's environment with TERM=xterm-256color and COLORTERM=truecolor
// set over it; everything else (the locale included) is kept.
std::vector<std::string> shell_environment(char** environ_);

// `shell_path` when it is present and non-empty (used as it stands: not
// trimmed, not split into arguments), else the default shell.
ShellCommand make_shell_command(const std::optional<std::string>& shell_path, const std::optional<std::string>& cwd);

}  // namespace calvenor::terminal
