// The one place where a command row meets a call: its thread, its answer,
// and the answer when its handler throws.
#include "framework/command.hpp"

#include "app_impl.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

namespace fw {
namespace {

// Every call is answered, also when its handler throws; an answer the
// handler already gave stands.
void run_guarded(App& app, const Command& row, const Invocation& inv, Window* caller) {
  std::string failure;
  try {
    row.handler(Call{app, inv, caller});
    return;
  } catch (const std::bad_alloc&) {
    failure = fmt::format("internal error: command {} ran out of memory", row.name);
  } catch (const std::exception& e) {
    failure = fmt::format("internal error: command {} failed: {}", row.name, e.what());
  } catch (...) {
    failure = fmt::format("internal error: command {} failed", row.name);
  }
  std::fprintf(stderr, "%s\n", failure.c_str());
  inv.reject(std::move(failure));
}

}  // namespace

void run_command(App& app, const Command& row, Invocation inv, Window* caller) {
  if (row.thread == Thread::main) return run_guarded(app, row, inv, caller);
  // A task never sees the calling window: it may be gone before the task runs.
  app.spawn([&app, row, inv = std::move(inv)] { run_guarded(app, row, inv, nullptr); });
}

bool dispatch(App& app, std::span<const Command> table, Invocation&& inv) {
  auto it = std::find_if(table.begin(), table.end(), [&](const Command& c) { return c.name == inv.name(); });
  if (it == table.end()) return false;
  run_command(app, *it, std::move(inv));
  return true;
}

void App::Impl::register_ops(std::vector<Command> rows) {
  for (auto& r : rows) {
    auto row = std::make_shared<const Command>(std::move(r));
    facility_ops[row->name] = [row](App& app, Window& caller, Invocation inv) {
      run_command(app, *row, std::move(inv), &caller);
    };
  }
}

CommandHandler command_handler(std::span<const Command> table) {
  return [table](App& app, Invocation&& inv) { return dispatch(app, table, std::move(inv)); };
}

}  // namespace fw
