/*
 * Runs fw::keep_accessibility_off_when_asked() under different environments and checks which bus
 * addresses it leaves for AT-SPI and WebKit. The variables belong to the whole process, so each
 * case sets its own start and the test clears them at the end.
 */
#include "a11y_env.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

void set_or_unset(const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); }

TEST(AccessibilityEnv, NoBusAddressWhenSwitchedOffAndTheUsersAddressKept) {
  // A null pointer means the variable is unset, which is not the same as the empty string expected
  // for WebKit in the first case.
  struct Case {
    const char* no_at_bridge;
    const char* atspi_before;
    const char* atspi_after;
    const char* webkit_after;
  };
  const Case cases[] = {
      {"1", nullptr, "unix:path=/dev/null", ""},               // switched off: WebKit asks no bus for an address
      {nullptr, nullptr, nullptr, nullptr},                      // on: WebKit finds the bus itself
      {"0", nullptr, nullptr, nullptr},                          // only "1" switches it off, as GTK reads it
      {"1", "unix:path=/run/a11y", "unix:path=/run/a11y", nullptr},  // the user's own bus stays
  };
  for (const auto& c : cases) {
    set_or_unset("NO_AT_BRIDGE", c.no_at_bridge);
    set_or_unset("AT_SPI_BUS_ADDRESS", c.atspi_before);
    // Cleared each time, so that a value left by the case before can't pass for this one's result.
    unsetenv("WEBKIT_A11Y_BUS_ADDRESS");
    fw::keep_accessibility_off_when_asked();
    auto expect = [&](const char* name, const char* want) {
      const char* got = std::getenv(name);
      if (want)
        EXPECT_STREQ(got, want) << name << " with NO_AT_BRIDGE=" << (c.no_at_bridge ? c.no_at_bridge : "(unset)");
      else
        EXPECT_EQ(got, nullptr) << name << " with NO_AT_BRIDGE=" << (c.no_at_bridge ? c.no_at_bridge : "(unset)");
    };
    expect("AT_SPI_BUS_ADDRESS", c.atspi_after);
    expect("WEBKIT_A11Y_BUS_ADDRESS", c.webkit_after);
  }
  unsetenv("NO_AT_BRIDGE");
  unsetenv("AT_SPI_BUS_ADDRESS");
  unsetenv("WEBKIT_A11Y_BUS_ADDRESS");
}

}  // namespace
