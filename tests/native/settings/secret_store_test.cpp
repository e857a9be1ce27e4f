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
  EXPECT_FALSE(store.store("geminiApiKey", "value"));
  EXPECT_EQ(store.lookup("geminiApiKey"), std::nullopt);
  EXPECT_FALSE(store.remove("geminiApiKey"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
