/*
 * Decides which windows and web views may call which facility operation. Permission lists are
 * parsed from JSON, then flattened into an allowed and a denied table keyed by `facility|op`,
 * where each row carries the window and webview patterns of its list. A check reads the denied
 * rows first, then the allowed ones, and refuses what neither covers. Parsing and building stop at
 * the first problem and return it as text, without a partial result.
 */
#include "framework/acl.hpp"

#include <fmt/format.h>
#include <fnmatch.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace fw {

using json = nlohmann::json;

// The views are copied because fnmatch needs terminated strings. With flags 0 a `*` also matches
// `/`, unlike in path_glob_match.
bool glob_match(std::string_view pattern, std::string_view text) {
  return ::fnmatch(std::string(pattern).c_str(), std::string(text).c_str(), 0) == 0;
}

// Run on window and webview patterns before they enter the table, since glob_match reports a
// malformed pattern just as it does a plain mismatch.
std::expected<void, std::string> validate_glob(std::string_view p) {
  if (p.empty()) return std::unexpected("an empty pattern");
  for (size_t i = 0; i < p.size(); ++i) {
    if (p[i] == '\\') {
      if (++i == p.size()) return std::unexpected(fmt::format("pattern `{}` ends in an escape", p));
    } else if (p[i] == '[') {
      size_t j = i + 1;
      if (j < p.size() && (p[j] == '!' || p[j] == '^')) ++j;
      // A `]` directly after the opening is a member of the set, not its end: `[]` is unclosed,
      // while `[]a]` is complete.
      if (j < p.size() && p[j] == ']') ++j;
      while (j < p.size() && p[j] != ']') ++j;
      if (j == p.size()) return std::unexpected(fmt::format("pattern `{}` has an unclosed `[`", p));
      i = j;
    }
  }
  return {};
}

bool path_glob_match(std::string_view p, std::string_view t) {
  if (p.empty()) return t.empty();
  if (p.starts_with("**")) {
    std::string_view rest = p.substr(2);
    for (size_t k = 0; k <= t.size(); ++k)
      if (path_glob_match(rest, t.substr(k))) return true;
    return false;
  }
  if (p[0] == '*') {
    for (size_t k = 0; k <= t.size(); ++k) {
      if (path_glob_match(p.substr(1), t.substr(k))) return true;
      // Tested after the attempt above, so the rest of the pattern may begin at the slash itself
      // but the star never swallows it.
      if (k < t.size() && t[k] == '/') break;
    }
    return false;
  }
  if (t.empty()) return false;
  if (p[0] == '?') return t[0] != '/' && path_glob_match(p.substr(1), t.substr(1));
  return p[0] == t[0] && path_glob_match(p.substr(1), t.substr(1));
}

namespace {

// A missing key counts as an empty list; a wrong type is an error. The contains test must come
// first, as indexing a const object needs an existing key.
std::expected<std::vector<std::string>, std::string> strings(const json& j, const char* key) {
  std::vector<std::string> out;
  if (!j.contains(key)) return out;
  if (!j[key].is_array()) return std::unexpected(fmt::format("`{}` must be a list", key));
  for (const auto& v : j[key]) {
    if (!v.is_string()) return std::unexpected(fmt::format("`{}` must hold strings", key));
    out.push_back(v.get<std::string>());
  }
  return out;
}

// One matching pattern from either list is enough. An entry with both lists empty applies to
// nothing.
bool entry_applies(const Permissions::Entry& e, std::string_view window, std::string_view webview, bool local) {
  if (e.local_origin != local) return false;
  for (const auto& w : e.windows)
    if (glob_match(w, window)) return true;
  for (const auto& w : e.webviews)
    if (glob_match(w, webview)) return true;
  return false;
}

bool any_applies(const Permissions::Entry* begin, const Permissions::Entry* end, std::string_view window,
                 std::string_view webview, bool local) {
  return std::any_of(begin, end, [&](const auto& e) { return entry_applies(e, window, webview, local); });
}

}  // namespace

std::expected<PermissionSet, std::string> parse_permission_set(std::string_view text) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::unexpected("a permission list is not a JSON object");
  PermissionSet set;
  if (!j.contains("identifier") || !j["identifier"].is_string())
    return std::unexpected("a permission list needs an `identifier`");
  set.identifier = j["identifier"].get<std::string>();
  auto windows = strings(j, "windows");
  auto webviews = strings(j, "webviews");
  auto perms = strings(j, "permissions");
  // Checked after the identifier is known, so the message can say which list is at fault.
  for (auto* r : {&windows, &webviews, &perms})
    if (!*r) return std::unexpected(fmt::format("{}: {}", set.identifier, r->error()));
  set.windows = std::move(*windows);
  set.webviews = std::move(*webviews);
  set.permissions = std::move(*perms);
  return set;
}

std::expected<PageSecurity, std::string> parse_page_security(std::string_view text) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::unexpected("the security settings are not a JSON object");
  PageSecurity s;
  // Without an `assetScope` both lists stay empty.
  json scope = j.value("assetScope", json::object());
  auto allow = strings(scope, "allow");
  auto deny = strings(scope, "deny");
  if (!allow) return std::unexpected(allow.error());
  if (!deny) return std::unexpected(deny.error());
  s.asset_allow = std::move(*allow);
  s.asset_deny = std::move(*deny);
  return s;
}

std::expected<Permissions, std::string> build_permissions(const std::vector<PermissionSet>& sets) {
  Permissions table;
  for (const auto& set : sets) {
    for (const auto* patterns : {&set.windows, &set.webviews})
      for (const auto& p : *patterns)
        if (auto ok = validate_glob(p); !ok) return std::unexpected(fmt::format("{}: {}", set.identifier, ok.error()));
    Permissions::Entry entry{set.windows, set.webviews, true, {}};
    for (const auto& perm : set.permissions) {
      auto colon = perm.find(':');
      bool deny = false;
      std::string_view rest = colon == std::string::npos ? std::string_view{} : std::string_view(perm).substr(colon + 1);
      if (rest.starts_with("deny-")) deny = true;
      if (colon == 0 || colon == std::string::npos || !(rest.starts_with("allow-") || deny))
        return std::unexpected(fmt::format("{}: permission `{}` is not `facility:allow-op`", set.identifier, perm));
      // 5 and 6 are the lengths of `deny-` and `allow-`. `fs:allow-read-file` gives the op
      // `read_file` and is stored under `fs|read_file`.
      std::string op(rest.substr(deny ? 5 : 6));
      std::replace(op.begin(), op.end(), '-', '_');
      std::string name = perm.substr(0, colon) + "|" + op;
      (deny ? table.denied : table.allowed)[name].push_back(entry);
    }
  }
  return table;
}

// Returns nothing when the call is permitted, else the refusal text. `op` must have the table's
// key form, `facility|op`. A matching denied row wins over any allowed one.
std::optional<std::string> Permissions::check(std::string_view window, std::string_view webview, bool local,
                                              std::string_view op) const {
  auto refusal = fmt::format("Command plugin:{} not allowed by ACL", op);
  if (auto it = denied.find(op); it != denied.end()) {
    const auto& v = it->second;
    if (any_applies(v.data(), v.data() + v.size(), window, webview, local)) return refusal;
  }
  auto it = allowed.find(op);
  if (it == allowed.end()) return refusal;
  const auto& v = it->second;
  if (!any_applies(v.data(), v.data() + v.size(), window, webview, local)) return refusal;
  return std::nullopt;
}

// Looks at allowed rows alone, so a label named just in deny permissions is not known. The label
// stands for both the window and the webview name.
bool Permissions::knows_window(std::string_view label) const {
  for (const auto& [name, entries] : allowed)
    for (const auto& e : entries)
      if (entry_applies(e, label, label, true)) return true;
  return false;
}

}  // namespace fw
