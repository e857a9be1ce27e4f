#pragma once
// Owning handles for GLib/GObject values, so no code unrefs by hand.
#include <glib-object.h>
#include <memory>
#include <utility>

namespace fw {

struct gobject_unref {
  void operator()(gpointer p) const noexcept {
    if (p) g_object_unref(p);
  }
};

template <class T>
using gobject_ptr = std::unique_ptr<T, gobject_unref>;

// Takes ownership of a reference the caller already holds (a "transfer full" return).
template <class T>
gobject_ptr<T> adopt(T* p) noexcept {
  return gobject_ptr<T>(p);
}

// Adds a reference and owns it.
template <class T>
gobject_ptr<T> retain(T* p) noexcept {
  if (p) g_object_ref(p);
  return gobject_ptr<T>(p);
}

struct g_free_deleter {
  void operator()(gpointer p) const noexcept { g_free(p); }
};
using gchar_ptr = std::unique_ptr<gchar, g_free_deleter>;

struct g_error_deleter {
  void operator()(GError* e) const noexcept {
    if (e) g_error_free(e);
  }
};
using gerror_ptr = std::unique_ptr<GError, g_error_deleter>;

struct g_bytes_deleter {
  void operator()(GBytes* b) const noexcept {
    if (b) g_bytes_unref(b);
  }
};
using gbytes_ptr = std::unique_ptr<GBytes, g_bytes_deleter>;

// Out-parameter adaptor: `call(&err.out())` style for GError**.
class error_slot {
 public:
  GError** out() noexcept { return &raw_; }
  ~error_slot() {
    if (raw_) g_error_free(raw_);
  }
  explicit operator bool() const noexcept { return raw_ != nullptr; }
  const char* message() const noexcept { return raw_ ? raw_->message : ""; }
  const GError* get() const noexcept { return raw_; }

 private:
  GError* raw_ = nullptr;
};

}  // namespace fw
