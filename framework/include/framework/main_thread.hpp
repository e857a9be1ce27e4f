#pragma once
// Hopping onto the GTK main thread from any thread.
#include <functional>

namespace fw {

// Runs `fn` on the main thread: at once when called there, else queued.
void run_on_main(std::function<void()> fn);

// Always queues, even from the main thread (runs after the current handler).
void post_to_main(std::function<void()> fn);

bool on_main_thread() noexcept;

// Records the calling thread as the main thread; called once by the app.
void mark_main_thread() noexcept;

}  // namespace fw
