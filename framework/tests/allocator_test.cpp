// Its own program: the policy is process-wide and set before any thread.
#include <glib.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <chrono>
#include <cstring>

#include "framework/allocator.hpp"
#include "framework/main_thread.hpp"

namespace {

constexpr std::size_t kBlock = std::size_t(20) << 20;

void spin_loop(std::chrono::milliseconds for_how_long) {
  const auto until = std::chrono::steady_clock::now() + for_how_long;
  while (std::chrono::steady_clock::now() < until) g_main_context_iteration(nullptr, FALSE), g_usleep(10000);
}

std::size_t kept_at_top() { return mallinfo2().keepcost; }

// A large block freed: its pages stay in the heap, for the next call.
void use_and_free_block() {
  auto* p = static_cast<char*>(std::malloc(kBlock));
  ASSERT_NE(p, nullptr);
  std::memset(p, 1, kBlock);
  std::free(p);
}

TEST(Allocator, KeepsALargeBlockWhileCallsComeAndGivesItBackOnceQuiet) {
  fw::mark_main_thread();
  use_and_free_block();
  EXPECT_GE(kept_at_top(), kBlock) << "a freed 20 MB block is kept, not unmapped";

  // A small transfer does not count.
  fw::note_transfer(1000);
  spin_loop(std::chrono::milliseconds(5600));
  EXPECT_GE(kept_at_top(), kBlock);

  // Transfers of megabytes keep it while they come, then the heap is trimmed.
  fw::note_transfer(std::size_t(2) << 20);
  spin_loop(std::chrono::milliseconds(3000));
  fw::note_transfer(std::size_t(2) << 20);
  spin_loop(std::chrono::milliseconds(3000));
  EXPECT_GE(kept_at_top(), kBlock) << "the spell starts again at each transfer";
  // A timeout in whole seconds may fire up to a second late, more on a busy machine.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (kept_at_top() >= (std::size_t(1) << 20) && std::chrono::steady_clock::now() < until)
    spin_loop(std::chrono::milliseconds(100));
  EXPECT_LT(kept_at_top(), std::size_t(1) << 20);
}

}  // namespace

int main(int argc, char** argv) {
  fw::tune_allocator();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
