#include "framework/allocator.hpp"

#include <glib.h>
#include <malloc.h>

#include "framework/main_thread.hpp"

namespace fw {
namespace {

constexpr std::size_t kLarge = std::size_t(1) << 20;
constexpr unsigned kQuietSeconds = 5;

guint trim_timer = 0;  // main thread only

gboolean on_quiet(gpointer) {
  trim_timer = 0;
  malloc_trim(0);
  return G_SOURCE_REMOVE;
}

}  // namespace

void tune_allocator() noexcept {
  // With an arena a thread, each worker's first large call faulted in fresh
  // pages (the pool hands calls round), a third of a 20 MB open here; a block
  // above the mmap threshold is fresh on every call.
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
}

void note_transfer(std::size_t bytes) {
  if (bytes < kLarge) return;
  post_to_main([] {
    if (trim_timer) g_source_remove(trim_timer);
    trim_timer = g_timeout_add_seconds(kQuietSeconds, on_quiet, nullptr);
  });
}

}  // namespace fw
