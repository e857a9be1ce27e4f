// Commands whose subsystems are not part of this build yet. They read their
// arguments like the finished ones, then say what is missing.
#include "shell/commands.hpp"

namespace calvenor::shell {
namespace {

void unavailable(const fw::Invocation& inv, const char* what) {
  inv.reject(std::string(what) + " is not available in this build");
}

// Reads each argument in order; the first failure answers the call.
template <class... Readers>
bool read_all(const fw::Invocation& inv, Readers... readers) {
  std::string error;
  bool ok = ((error = readers(), error.empty()) && ...);
  if (!ok) inv.reject(error);
  return ok;
}

auto text(const fw::Args& a, const char* key) {
  return [&a, key] { auto r = a.text(key); return r ? std::string() : r.error(); };
}
auto opt_text(const fw::Args& a, const char* key) {
  return [&a, key] { auto r = a.optional_text(key); return r ? std::string() : r.error(); };
}
auto u16(const fw::Args& a, const char* key) {
  return [&a, key] { auto r = a.u16(key); return r ? std::string() : r.error(); };
}

}  // namespace

void cmd_init_pty(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  if (read_all(inv, u16(a, "rows"), u16(a, "cols"), opt_text(a, "shellPath"), opt_text(a, "cwd")))
    unavailable(inv, "the terminal");
}
void cmd_write_pty(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  if (read_all(inv, text(a, "data"))) unavailable(inv, "the terminal");
}
void cmd_resize_pty(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  if (read_all(inv, u16(a, "rows"), u16(a, "cols"))) unavailable(inv, "the terminal");
}
void cmd_open_opencode(fw::App&, const fw::Invocation& inv) { unavailable(inv, "the OpenCode server"); }
void cmd_open_silly_tavern(fw::App&, const fw::Invocation& inv) {
  fw::Args a(inv);
  if (read_all(inv, opt_text(a, "stPathSetting"))) unavailable(inv, "the SillyTavern server");
}

}  // namespace calvenor::shell
