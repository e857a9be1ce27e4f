// Routing of page messages: facility operations and the application's commands.
#include "app_impl.hpp"
#include "framework/acl.hpp"
#include "window_gtk.hpp"

#include <fmt/format.h>

namespace fw {

void route_message(App& app, GtkWindowImpl& window, std::string cmd, json args,
                   std::shared_ptr<Invocation::Reply> reply) {
  Invocation inv(cmd, std::move(args), window.label(), std::move(reply));
  auto& impl = app.impl();
  if (cmd.starts_with("plugin:")) {
    std::string op_name = cmd.substr(7);
    if (impl.ctx.permissions) {
      if (auto denied = impl.ctx.permissions->check(window.label(), op_name)) {
        inv.reject(*denied);
        return;
      }
    }
    auto it = impl.facility_ops.find(op_name);
    if (it == impl.facility_ops.end()) {
      inv.reject(fmt::format("Command {} not found", cmd));
      return;
    }
    it->second(app, window, std::move(inv));
    return;
  }
  // The application's own commands: only windows that some permission list names.
  if (impl.ctx.permissions && !impl.ctx.permissions->knows_window(window.label())) {
    inv.reject(fmt::format("Command {} not allowed: window `{}` has no permissions", cmd, window.label()));
    return;
  }
  // Moved only when a row takes it: the arguments are never copied.
  if (!impl.handler || !impl.handler(app, std::move(inv))) inv.reject(fmt::format("Command {} not found", cmd));
}

}  // namespace fw
