#include "script_garbage.hpp"

#include <JavaScriptCore/JavaScript.h>
#include <dlfcn.h>

#include "framework/handle.hpp"

namespace fw::webext {
namespace {

// After the last call of a burst: a page's start-up calls follow each other
// within tens of milliseconds, and a user opening a book is not yet reading.
constexpr unsigned kQuietMs = 1000;

guint timer = 0;
// Any page: they share one heap. Weak: a page may close while the timer runs.
GWeakRef page_to_collect;

using collect_fn = void (*)(JSContextRef);

// A full collection now. The engine exports one for its tools; without it,
// the public call only hints that garbage was left, and the hint waits for
// more allocation.
collect_fn full_collection() {
  static const collect_fn fn = [] {
    if (void* f = dlsym(RTLD_DEFAULT, "JSSynchronousGarbageCollectForDebugging")) return reinterpret_cast<collect_fn>(f);
    return &JSGarbageCollect;
  }();
  return fn;
}

gboolean on_quiet(gpointer) {
  timer = 0;
  auto page = adopt(static_cast<WebKitWebPage*>(g_weak_ref_get(&page_to_collect)));
  g_weak_ref_set(&page_to_collect, nullptr);
  if (!page) return G_SOURCE_REMOVE;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  JSGlobalContextRef ctx = webkit_frame_get_javascript_global_context(webkit_web_page_get_main_frame(page.get()));
  G_GNUC_END_IGNORE_DEPRECATIONS
  if (ctx) full_collection()(ctx);
  return G_SOURCE_REMOVE;
}

void restart() {
  if (timer) g_source_remove(timer);
  timer = g_timeout_add(kQuietMs, on_quiet, nullptr);
}

}  // namespace

void collect_when_quiet(WebKitWebPage* page) {
  g_weak_ref_set(&page_to_collect, page);
  restart();
}

void note_call() {
  if (timer) restart();
}

}  // namespace fw::webext
