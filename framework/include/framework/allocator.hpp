#pragma once
// The allocator's policy for a program whose calls carry documents of
// megabytes. Fresh pages cost far more to fault in than the copies they
// hold, so large blocks are kept for the next call while calls come, and
// given back once the program has been quiet for a while.
#include <cstddef>

namespace fw {

// One arena for every thread, large blocks from the heap, the heap's top kept.
// Called first in main, before any thread starts.
void tune_allocator() noexcept;

// After a transfer of `bytes`: from a megabyte on, the heap is trimmed once no
// such transfer has come for a few seconds. Any thread.
void note_transfer(std::size_t bytes);

}  // namespace fw
