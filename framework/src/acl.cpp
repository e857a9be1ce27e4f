#include "framework/acl.hpp"

#include <fmt/format.h>

namespace fw {

bool glob_match(std::string_view p, std::string_view t) {
  // Iterative '*' and '?' matching with backtracking to the last star.
  size_t pi = 0, ti = 0, star = std::string_view::npos, mark = 0;
  while (ti < t.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == t[ti])) {
      ++pi;
      ++ti;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ti;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

namespace {

bool applies(const Permissions::Grant& g, std::string_view label, std::string_view facility, std::string_view op) {
  if (g.facility != facility || (g.op != "*" && g.op != op)) return false;
  for (const auto& w : g.windows)
    if (glob_match(w, label)) return true;
  return false;
}

}  // namespace

std::optional<std::string> Permissions::check(std::string_view label, std::string_view facility_op) const {
  auto bar = facility_op.find('|');
  std::string_view facility = facility_op.substr(0, bar);
  std::string_view op = bar == std::string_view::npos ? std::string_view{} : facility_op.substr(bar + 1);
  auto refusal = fmt::format("Command plugin:{}|{} not allowed by ACL", facility, op);
  for (const auto& g : denied)
    if (applies(g, label, facility, op)) return refusal;
  for (const auto& g : allowed)
    if (applies(g, label, facility, op)) return std::nullopt;
  return refusal;
}

bool Permissions::knows_window(std::string_view label) const {
  for (const auto& g : allowed)
    for (const auto& w : g.windows)
      if (glob_match(w, label)) return true;
  return false;
}

}  // namespace fw
