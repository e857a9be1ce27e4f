// The key-value store facility: "plugin:store|{op}" from the pages.
#include "app_impl.hpp"
#include "facilities/store_service.hpp"

namespace fw::facilities {

Facility store(StoreOptions opts) {
  auto service = std::make_shared<std::shared_ptr<store::Service>>();
  Facility f;
  f.name = "store";
  f.init = [service, opts = std::move(opts)](App& app) -> std::expected<void, std::string> {
    *service = std::make_shared<store::Service>([&app] { return app_config_dir(app); }, opts);
    static constexpr const char* kOps[] = {"load", "get_store", "get",    "set",     "set_many", "has",
                                           "delete", "keys",      "values", "entries", "length",   "clear",
                                           "reset",  "reload",    "save"};
    for (const char* op : kOps) {
      std::weak_ptr<store::Service> weak = *service;
      app.impl().register_op(std::string("store|") + op, [weak](App&, Window&, Invocation inv) {
        auto s = weak.lock();
        if (!s) return inv.reject("the store is closed");
        s->submit(inv.name(), inv.args(), [inv](std::expected<json, std::string> r) {
          r ? inv.resolve(*r) : inv.reject(r.error());
        });
      });
    }
    return {};
  };
  f.on_exit = [service](App&) {
    if (*service) (*service)->shutdown();
  };
  return f;
}

}  // namespace fw::facilities
