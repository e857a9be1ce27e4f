#pragma once
// Which window may call which facility operation.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

struct PermissionSet {
  std::string identifier;
  std::vector<std::string> windows;      // glob patterns over window labels
  std::vector<std::string> permissions;  // "facility:allow-op" or "facility:default"
};

struct Permissions {
  struct Grant {
    std::vector<std::string> windows;
    std::string facility, op;  // op "*" for every operation of the facility
  };
  std::vector<Grant> allowed;
  std::vector<Grant> denied;

  // nullopt when allowed, else the refusal text.
  std::optional<std::string> check(std::string_view label, std::string_view facility_op) const;
  bool knows_window(std::string_view label) const;
};

bool glob_match(std::string_view pattern, std::string_view text);

}  // namespace fw
