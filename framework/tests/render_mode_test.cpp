/*
 * Clears or sets the rendering variables, calls `choose_render_mode` and compares both the
 * returned mode and the environment it leaves. What is expected depends on whether the machine has
 * a render node.
 */
#include "render_mode.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kCpu = "WEBKIT_SKIA_ENABLE_CPU_RENDERING";
constexpr const char* kGdk = "GDK_RENDERING";

// With the error code given, a missing `/dev/dri` yields an empty listing instead of an exception,
// and so counts as no GPU.
bool has_render_node() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().starts_with("renderD")) return true;
  return false;
}

TEST(RenderMode, PaintsOnTheCpuAndCompositesOnDemandWithoutAGpuAndKeepsTheUsersChoice) {
  unsetenv(kCpu);
  unsetenv(kGdk);
  unsetenv("FW_COMPOSITING");
  fw::RenderMode mode = fw::choose_render_mode();
  const char* chosen = std::getenv(kCpu);
  if (has_render_node()) {
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(std::getenv(kGdk), nullptr);
    EXPECT_TRUE(mode.always_composite);
    EXPECT_FALSE(mode.cpu_canvas);
  } else {
    EXPECT_STREQ(chosen, "1");
    EXPECT_STREQ(std::getenv(kGdk), "image");
    EXPECT_FALSE(mode.always_composite);
    EXPECT_TRUE(mode.cpu_canvas);
    // The variable turns compositing on even without a render node.
    setenv("FW_COMPOSITING", "1", 1);
    EXPECT_TRUE(fw::choose_render_mode().always_composite);
    unsetenv("FW_COMPOSITING");
  }

  setenv(kCpu, "0", 1);
  setenv(kGdk, "similar", 1);
  // The user's "0" wins on every machine: no CPU canvas, even where no render node exists.
  EXPECT_FALSE(fw::choose_render_mode().cpu_canvas);
  EXPECT_STREQ(std::getenv(kCpu), "0");
  EXPECT_STREQ(std::getenv(kGdk), "similar");
  unsetenv(kCpu);
  unsetenv(kGdk);
}

}  // namespace
