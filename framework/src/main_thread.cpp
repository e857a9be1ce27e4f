/*
 * Hands work to the GLib main loop. `mark_main_thread` has to run on the main thread first, since
 * until then no thread compares equal to the stored id.
 */
#include "framework/main_thread.hpp"

#include "framework/handle.hpp"

#include <glib.h>

#include <atomic>
#include <thread>

namespace fw {
namespace {

std::atomic<std::thread::id> main_id{};

gboolean run_once(gpointer data) {
  auto* fn = static_cast<std::function<void()>*>(data);
  (*fn)();
  return G_SOURCE_REMOVE;
}

}  // namespace

void mark_main_thread() noexcept { main_id.store(std::this_thread::get_id()); }

bool on_main_thread() noexcept { return main_id.load() == std::this_thread::get_id(); }

// Defers even when called on the main thread, so `fn` runs after the current handler returns,
// unlike `run_on_main`, which calls it at once there.
void post_to_main(std::function<void()> fn) {
  auto [data, destroy] = owned_data(std::move(fn));
  g_idle_add_full(G_PRIORITY_DEFAULT, run_once, data, destroy);
}

void run_on_main(std::function<void()> fn) {
  if (on_main_thread()) {
    fn();
    return;
  }
  auto [data, destroy] = owned_data(std::move(fn));
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_once, data, destroy);
}

}  // namespace fw
