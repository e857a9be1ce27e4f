#pragma once
// What the facility operations share: their options and base folders.
#include "app_impl.hpp"
#include "framework/args.hpp"

#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace fw::ops {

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
