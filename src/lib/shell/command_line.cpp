/*
 * Assigns the values on the command line to the declared arguments by position, and formats an
 * argument list as one line. Each declared name starts as null, values fill the names from left to
 * right, and the required ones are checked last.
 */
#include "shell/command_line.hpp"

#include <algorithm>
#include <fmt/format.h>

#include "common/debug_quote.hpp"

namespace calvenor::shell {

std::expected<fw::json, std::string> match_command_line(const fw::CliDeclaration& decl,
                                                        const std::vector<std::string>& argv) {
  std::vector<const fw::CliArgument*> positional;
  fw::json matches = fw::json::object();
  for (const auto& a : decl.args) {
    matches[a.name] = nullptr;
    positional.push_back(&a);
  }
  // Values are handed out by declared index; equal indexes keep their declaration order.
  std::stable_sort(positional.begin(), positional.end(),
                   [](const fw::CliArgument* x, const fw::CliArgument* y) { return x->index < y->index; });
  std::size_t next = 0;
  bool options_ended = false;
  // Element 0 is the program's own name.
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    // Only the first "--" is swallowed. After it, "-x" or another "--" is an ordinary value.
    if (!options_ended && arg == "--") {
      options_ended = true;
      continue;
    }
    // A lone "-" is taken as a value, hence the size test.
    if (!options_ended && arg.size() > 1 && arg[0] == '-')
      return std::unexpected(fmt::format("unexpected argument '{}' found", arg));
    if (next >= positional.size()) return std::unexpected(fmt::format("unexpected argument '{}' found", arg));
    matches[positional[next++]->name] = arg;
  }
  for (const auto* a : positional)
    if (a->required && matches[a->name].is_null())
      return std::unexpected(fmt::format("the argument '<{}>' is required", a->name));
  return matches;
}

std::string debug_list(const std::vector<std::string>& argv) {
  std::string out = "[";
  for (std::size_t i = 0; i < argv.size(); ++i) {
    if (i) out += ", ";
    append_debug_quoted(out, argv[i]);
  }
  return out + "]";
}

}  // namespace calvenor::shell
