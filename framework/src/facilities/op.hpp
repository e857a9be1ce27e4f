#pragma once
// Helpers for facility operations written as functions returning values.
#include "app_impl.hpp"
#include "framework/args.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace fw::ops {

using Result = std::expected<json, std::string>;
using Body = std::function<Result(App&, Window&, const Invocation&)>;

// Runs on the main thread, where page messages arrive.
inline void on_main(App& app, const std::string& name, Body body) {
  app.impl().register_op(name, [body = std::move(body)](App& app, Window& w, Invocation inv) {
    auto r = body(app, w, inv);
    r ? inv.resolve(*r) : inv.reject(r.error());
  });
}

// Runs on the worker pool; the body must not touch windows.
inline void on_worker(App& app, const std::string& name, std::function<Result(App&, const Invocation&)> body) {
  app.impl().register_op(name, [body = std::move(body)](App& app, Window&, Invocation inv) {
    app.spawn([&app, body, inv] {
      auto r = body(app, inv);
      r ? inv.resolve(*r) : inv.reject(r.error());
    });
  });
}

// The options object many operations take (`options`), or an empty one.
inline const json& options(const Invocation& inv) {
  static const json empty = json::object();
  const json& a = inv.args();
  if (a.is_object() && a.contains("options") && a["options"].is_object()) return a["options"];
  return empty;
}

inline std::string opt_text(const json& o, const char* key, std::string fallback = {}) {
  return o.contains(key) && o[key].is_string() ? o[key].get<std::string>() : fallback;
}

inline bool opt_flag(const json& o, const char* key) { return o.contains(key) && o[key].is_boolean() && o[key].get<bool>(); }

// The folders pages may name as a base: "Resource", "AppConfig", "Home", ...
std::optional<std::filesystem::path> base_directory(App& app, std::string_view name);

}  // namespace fw::ops
