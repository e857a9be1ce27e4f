#include "a11y_env.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr const char* kAddress = "WEBKIT_A11Y_BUS_ADDRESS";

TEST(AccessibilityEnv, NoBusAddressWhenSwitchedOffAndTheUsersAddressKept) {
  struct Case {
    const char* no_at_bridge;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"1", nullptr, ""},                       // switched off: WebKit is told there is no bus
      {nullptr, nullptr, nullptr},              // on: WebKit finds the bus itself
      {"0", nullptr, nullptr},                  // only "1" switches it off, as GTK reads it
      {"1", "unix:path=/run/a11y", "unix:path=/run/a11y"},  // the user's own address stays
  };
  for (const auto& c : cases) {
    c.no_at_bridge ? setenv("NO_AT_BRIDGE", c.no_at_bridge, 1) : unsetenv("NO_AT_BRIDGE");
    c.before ? setenv(kAddress, c.before, 1) : unsetenv(kAddress);
    fw::keep_accessibility_off_when_asked();
    const char* got = std::getenv(kAddress);
    if (c.after)
      EXPECT_STREQ(got, c.after) << "NO_AT_BRIDGE=" << (c.no_at_bridge ? c.no_at_bridge : "(unset)");
    else
      EXPECT_EQ(got, nullptr) << "NO_AT_BRIDGE=" << (c.no_at_bridge ? c.no_at_bridge : "(unset)");
  }
  unsetenv("NO_AT_BRIDGE");
  unsetenv(kAddress);
}

}  // namespace
