// The key-value store facility: "plugin:store|{op}" from the pages.
#include "app_impl.hpp"
#include "facilities/store_service.hpp"
#include "scope.hpp"

namespace fw::facilities {

Facility store(StoreOptions opts) {
  // An outer cell made now and filled by init, so that init and on_exit, two separate closures,
  // see the same service.
  auto service = std::make_shared<std::shared_ptr<store::Service>>();
  Facility f;
  f.name = "store";
  f.init = [service, opts = std::move(opts)](App& app) mutable -> std::expected<void, std::string> {
    // Set before `opts` is copied into the service; a later change would not reach it. It replaces
    // a callback the caller may have put there.
    opts.admit_file = [&app](const std::filesystem::path& p) { grant_pick(app, p, Pick::File); };
    *service = std::make_shared<store::Service>([&app] { return app_config_dir(app); }, opts);
    static constexpr const char* kOps[] = {"load", "get_store", "get",    "set",     "set_many", "has",
                                           "delete", "keys",      "values", "entries", "length",   "clear",
                                           "reset",  "reload",    "save"};
    // Each call is answered by the store's own thread, in the order they came.
    std::vector<Command> rows;
    for (const char* op : kOps) {
      // The command rows hold the service weakly, so they do not keep it alive; lock() keeps it
      // for the length of one submit.
      std::weak_ptr<store::Service> weak = *service;
      rows.push_back({std::string("store|") + op, Thread::main, [weak](const Call& c) -> Later {
                        auto s = weak.lock();
                        if (!s) {
                          c.invocation.reject("the store is closed");
                          return {};
                        }
                        s->submit(c.invocation.name(), c.args(), Answer(c));
                        return {};
                      }});
    }
    app.impl().register_ops(std::move(rows));
    return {};
  };
  f.on_exit = [service](App&) {
    // The cell is still empty if init has not run.
    if (*service) (*service)->shutdown();
  };
  return f;
}

}  // namespace fw::facilities
