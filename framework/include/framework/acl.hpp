#pragma once
// Which window may call which facility operation, and what the local-file
// protocol may serve. Built once at start, read-only afterwards.
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// One permission list as declared: the windows and the operations they get.
// Operations are written "facility:allow-op-name" (hyphens stand for the
// underscores of the operation's name).
struct PermissionSet {
  std::string identifier;
  std::vector<std::string> windows;      // glob patterns over window labels
  std::vector<std::string> webviews;     // glob patterns over web-view labels
  std::vector<std::string> permissions;  // "facility:allow-op"
};

// Reads a list from its JSON declaration.
std::expected<PermissionSet, std::string> parse_permission_set(std::string_view json_text);

// What the local-file protocol may serve: glob patterns over absolute paths
// ("**" crosses folders, "*" stays within one).
struct PageSecurity {
  std::vector<std::string> asset_allow;
  std::vector<std::string> asset_deny;
};

std::expected<PageSecurity, std::string> parse_page_security(std::string_view json_text);

struct Permissions {
  struct Entry {
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    bool local_origin = true;      // the app's own pages
    std::string remote_pattern;    // otherwise: a remote address pattern
  };
  // Keyed by the full command name without "plugin:" ("window|close").
  std::map<std::string, std::vector<Entry>, std::less<>> allowed;
  std::map<std::string, std::vector<Entry>, std::less<>> denied;
  PageSecurity security;

  // nullopt when allowed, else the refusal text. `op` is "facility|op".
  std::optional<std::string> check(std::string_view label, std::string_view op) const {
    return check(label, label, true, op);
  }
  std::optional<std::string> check(std::string_view window_label, std::string_view webview_label, bool local_origin,
                                   std::string_view op) const;
  // Whether some list names this window (its page may use the app's commands).
  bool knows_window(std::string_view label) const;
};

// Builds the table from the lists; fails on a pattern that does not parse
// or an operation that is not written "facility:allow-op".
std::expected<Permissions, std::string> build_permissions(const std::vector<PermissionSet>& sets);

// Glob over labels: '*', '?' and '[...]' classes.
bool glob_match(std::string_view pattern, std::string_view text);
std::expected<void, std::string> validate_glob(std::string_view pattern);

// Glob over absolute paths: "**" matches across '/', '*' and '?' do not.
bool path_glob_match(std::string_view pattern, std::string_view path);

}  // namespace fw
