#pragma once
// Typed readers for command arguments, with the argument-error texts pages see.
#include "framework/invocation.hpp"

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Subtype of the binary values that stand for long JSON arrays of byte values.
inline constexpr std::uint8_t kByteArraySubtype = 0x62;

// "invalid args `{key}` for command `{name}`: {reason}"
std::string invalid_args(std::string_view command, std::string_view key, std::string_view reason);

// The JSON reader's description of a mismatch, e.g.
// `invalid type: string "true", expected a boolean`.
std::string describe_unexpected(const json& found, std::string_view expected);

// A whole number at or above zero. The JSON reader gives small ones as
// signed integers, so a reader that takes only unsigned ones refuses them.
bool is_count(const json& v);
// The count, or the reader's mismatch text naming `expected` (e.g. "u64").
std::expected<std::uint64_t, std::string> read_count(const json& v, std::string_view expected);

class Args {
 public:
  explicit Args(const Invocation& inv) : name_(inv.name()), args_(inv.args()) {}
  Args(std::string_view name, const json& args) : name_(name), args_(args) {}

  std::expected<std::string, std::string> text(std::string_view key) const;
  // The string without a copy; valid while the invocation's arguments live.
  std::expected<std::string_view, std::string> text_view(std::string_view key) const;
  std::expected<std::optional<std::string>, std::string> optional_text(std::string_view key) const;
  std::expected<bool, std::string> boolean(std::string_view key) const;
  std::expected<std::uint16_t, std::string> u16(std::string_view key) const;
  std::expected<std::vector<std::uint8_t>, std::string> bytes(std::string_view key) const;
  std::expected<json, std::string> any(std::string_view key) const;

  // A member read by a caller-supplied reader that returns a reason on failure.
  template <class F>
  auto custom(std::string_view key, F&& read) const -> decltype(read(std::declval<const json&>())) {
    auto v = member(key);
    if (!v) return std::unexpected(v.error());
    auto r = read(**v);
    if (!r) return std::unexpected(invalid_args(name_, key, r.error()));
    return r;
  }

  std::string error(std::string_view key, std::string_view reason) const {
    return invalid_args(name_, key, reason);
  }

 private:
  std::expected<const json*, std::string> member(std::string_view key) const;
  const json* find(std::string_view key) const;

  std::string name_;
  const json& args_;
};

}  // namespace fw
