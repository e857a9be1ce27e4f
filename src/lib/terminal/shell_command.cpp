/*
 * Settles the program, environment, executable path and start folder, in that order. The
 * environment is copied early because PATH and HOME are then read from the copy, not from the
 * process again. Every choice runs down a list of fallbacks and none reports an error, so a
 * program that does not exist only shows when it is executed.
 */
#include "terminal/shell_command.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

extern char** environ;

namespace calvenor::terminal {
namespace {

bool is_folder(const std::string& p) {
  struct stat st{};
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool is_program(const std::string& p) {
  struct stat st{};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

std::string current_folder() {
  std::error_code ec;
  auto p = std::filesystem::current_path(ec);
  return ec ? std::string("/") : p.string();
}

// With `/work` as the current folder, `../bin/sh` becomes `/bin/sh`. The `..` is folded as text,
// so links are not followed.
std::string absolute(const std::string& p) {
  if (p.empty() || p.front() == '/') return p;
  return (std::filesystem::path(current_folder()) / p).lexically_normal().string();
}

std::string env_value(const std::vector<std::string>& env, std::string_view name) {
  // The `=` must come right after the name, so PATH does not match `PATHEXT=x`. The first match
  // wins, and an unset variable looks the same as an empty one.
  for (const auto& e : env)
    if (e.size() > name.size() && e[name.size()] == '=' && e.compare(0, name.size(), name) == 0)
      return e.substr(name.size() + 1);
  return {};
}

}  // namespace

std::string default_shell() {
  // getpwuid_r stores the entry's strings in here, so the shell's name is copied into the result
  // before the buffer goes.
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_shell &&
      *found->pw_shell)
    return found->pw_shell;
  if (const char* s = std::getenv("SHELL"); s && *s) return s;
  return "/bin/sh";
}

std::string find_program(const std::string& name, const std::string& path_var) {
  if (name.find('/') != std::string::npos) return absolute(name);
  if (name.empty()) return name;
  std::string_view rest = path_var;
  while (true) {
    const auto colon = rest.find(':');
    // An empty entry stands for the current folder: `/bin::/usr/bin` tries `/bin`, then `.`, then
    // `/usr/bin`.
    const std::string_view dir = rest.substr(0, colon);
    std::string candidate = std::string(dir.empty() ? std::string_view(".") : dir) + "/" + name;
    if (is_program(candidate)) return absolute(candidate);
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return name;
}

std::string start_folder(const std::optional<std::string>& cwd, const std::string& home) {
  if (cwd && !cwd->empty()) {
    std::string given = absolute(*cwd);
    if (is_folder(given)) return given;
  }
  if (is_folder(home)) return home;
  return current_folder();
}

std::vector<std::string> shell_environment(char** environ_) {
  std::vector<std::string> env;
  for (char** e = environ_; e && *e; ++e) {
    std::string_view v(*e);
    // Inherited values are dropped, not overwritten, so each of the two names occurs once after
    // the appends below.
    if (v.starts_with("TERM=") || v.starts_with("COLORTERM=")) continue;
    env.emplace_back(v);
  }
  env.emplace_back("TERM=xterm-256color");
  env.emplace_back("COLORTERM=truecolor");
  return env;
}

ShellCommand make_shell_command(const std::optional<std::string>& shell_path, const std::optional<std::string>& cwd) {
  ShellCommand c;
  c.program = shell_path && !shell_path->empty() ? *shell_path : default_shell();
  c.env = shell_environment(environ);
  c.path = find_program(c.program, env_value(c.env, "PATH"));
  c.cwd = start_folder(cwd, env_value(c.env, "HOME"));
  return c;
}

}  // namespace calvenor::terminal
