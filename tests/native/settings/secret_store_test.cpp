#include "settings/secret_store.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

// With no session bus to reach, the store says so at once instead of failing
// later or waiting: the settings then keep the key in memory.
TEST(SecretStore, WithoutASecretServiceNothingIsStoredOrFound) {
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/calvenor-test-bus", 1);
  calvenor::settings::SecretStore store("com.Brannoch.calvenor2.test");
  auto start = std::chrono::steady_clock::now();
  // Each failure carries the service's own message, never an empty text.
  const auto stored = store.store("geminiApiKey", "value");
  ASSERT_FALSE(stored.has_value());
  EXPECT_FALSE(stored.error().empty());
  const auto found = store.lookup("geminiApiKey");
  ASSERT_FALSE(found.has_value());
  EXPECT_EQ(found.error(), stored.error());
  const auto removed = store.remove("geminiApiKey");
  ASSERT_FALSE(removed.has_value());
  EXPECT_EQ(removed.error(), stored.error());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
