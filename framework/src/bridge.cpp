// Routing of page messages: facility operations and the application's commands.
#include "app_impl.hpp"
#include "framework/acl.hpp"
#include "json_payload.hpp"
#include "window_gtk.hpp"

#include <fmt/format.h>

namespace fw {
namespace {

// "b[1,2,3]" arrives when a page sent raw bytes instead of an argument object.
json parse_payload(std::string_view body, bool& ok) {
  ok = true;
  if (body.empty()) return json::object();
  char kind = body.front();
  body.remove_prefix(1);
  auto parsed = parse_payload_json(body);
  if (!parsed) {
    ok = false;
    return {};
  }
  if (kind == 'b') {
    // A raw byte payload instead of an argument object.
    std::vector<std::uint8_t> bytes;
    if (parsed->is_binary()) bytes.assign(parsed->get_binary().begin(), parsed->get_binary().end());
    if (parsed->is_array())
      for (const auto& v : *parsed) bytes.push_back(v.is_number_integer() ? std::uint8_t(v.get<int>()) : 0);
    return json::binary(std::move(bytes));
  }
  return std::move(*parsed);
}

}  // namespace

void route_message(App& app, GtkWindowImpl& window, std::string cmd, std::string_view body, Invocation::Sender send) {
  bool ok = false;
  json args = parse_payload(body, ok);
  Invocation inv(cmd, std::move(args), window.label(), std::move(send));
  if (!ok) {
    inv.reject(fmt::format("invalid args for command `{}`: the payload is not valid JSON", cmd));
    return;
  }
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
  if (!impl.handler || !impl.handler(app, inv)) inv.reject(fmt::format("Command {} not found", cmd));
}

}  // namespace fw
