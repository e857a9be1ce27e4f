// The command line matched against the application's declaration.
#include "facilities/op.hpp"
#include "framework/facilities.hpp"

#include <fmt/format.h>

namespace fw {

// {"args": {name: {"value", "occurrences"}}, "subcommand": null}
std::expected<json, std::string> match_cli(const CliDeclaration& decl, const std::vector<std::string>& argv) {
  // Each declared argument gets an entry up front, so one missing from the command line still
  // appears, with a null value and zero occurrences.
  json args = json::object();
  std::vector<const CliArgument*> positional;
  for (const auto& a : decl.args) {
    args[a.name] = {{"value", nullptr}, {"occurrences", 0}};
    positional.push_back(&a);
  }
  // Values are handed out by index, whatever the order of the declaration.
  std::sort(positional.begin(), positional.end(), [](auto* x, auto* y) { return x->index < y->index; });
  size_t next = 0;
  bool only_positional = false;
  // Starts at 1 because argv[0] is the program name.
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::string& v = argv[i];
    // The first "--" is swallowed and turns option checking off: with "app -- -x", the first
    // positional receives "-x". A second "--" is then an ordinary value.
    if (!only_positional && v == "--") {
      only_positional = true;
      continue;
    }
    // A lone "-" has size 1 and passes as a value.
    if (!only_positional && v.size() > 1 && v[0] == '-')
      return std::unexpected(fmt::format("error: unexpected argument '{}' found", v));
    if (next == positional.size()) return std::unexpected(fmt::format("error: unexpected argument '{}' found", v));
    args[positional[next++]->name] = {{"value", v}, {"occurrences", 1}};
  }
  // Runs in index order, so the lowest-index missing argument is the one named in the error.
  for (const auto* a : positional)
    if (a->required && args[a->name]["occurrences"] == 0)
      return std::unexpected(fmt::format("error: the following required arguments were not provided: <{}>", a->name));
  return json{{"args", args}, {"subcommand", nullptr}};
}

}  // namespace fw

namespace fw::facilities {

Facility cli() {
  return {"cli",
          [](App& app) -> std::expected<void, std::string> {
            app.impl().register_ops({
                {"cli|cli_matches", Thread::main, [](const Call& c) { return match_cli(c.app.context().cli, c.app.argv()); }},
            });
            return {};
          },
          {}};
}

}  // namespace fw::facilities
