#pragma once
// Owning handles for GLib, GObject and the libraries built on them, and a
// signal connection that owns its callable: no code frees, unrefs or deletes
// a callback's data by hand.
#include <glib-object.h>

#include <memory>
#include <type_traits>
#include <utility>

namespace fw {

// Calls `Free` on a non-null pointer: the deleter of every handle below.
template <auto Free>
struct free_with {
  template <class T>
  void operator()(T* p) const noexcept {
    if (p) Free(p);
  }
};

// An owning pointer released with `Free` (g_free, g_bytes_unref,
// soup_message_headers_unref, ...).
template <class T, auto Free>
using handle = std::unique_ptr<T, free_with<Free>>;

// A shared owner of one reference of a ref-counted value (ref/unref pair):
// for values several callbacks hold.
template <auto Ref, auto Unref, class T>
std::shared_ptr<T> share(T* p) {
  if (p) Ref(p);
  return std::shared_ptr<T>(p, free_with<Unref>{});
}

inline void object_unref(gpointer p) noexcept { g_object_unref(p); }
inline void free_strings(GSList* list) noexcept { g_slist_free_full(list, g_free); }
inline void free_objects(GList* list) noexcept { g_list_free_full(list, g_object_unref); }

using gobject_unref = free_with<object_unref>;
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

using gchar_ptr = handle<gchar, g_free>;
using gstrv_ptr = handle<gchar*, g_strfreev>;
using gerror_ptr = handle<GError, g_error_free>;
using gbytes_ptr = handle<GBytes, g_bytes_unref>;
using ghash_ptr = handle<GHashTable, g_hash_table_unref>;
using gstring_list_ptr = handle<GSList, free_strings>;  // a list of g_free'd strings
using gobject_list_ptr = handle<GList, free_objects>;   // a list of owned objects

// Out-parameter adaptor: `call(err.out())` for GError**.
class error_slot {
 public:
  error_slot() = default;
  error_slot(const error_slot&) = delete;
  error_slot& operator=(const error_slot&) = delete;
  ~error_slot() { gerror_ptr owned(raw_); }
  GError** out() noexcept { return &raw_; }
  explicit operator bool() const noexcept { return raw_ != nullptr; }
  const char* message() const noexcept { return raw_ ? raw_->message : ""; }
  const GError* get() const noexcept { return raw_; }

 private:
  GError* raw_ = nullptr;
};

namespace detail {

template <class Sig>
struct callback_of;
template <class R, class C, class... A>
struct callback_of<R (C::*)(A...) const> {
  template <class F>
  static R call(A... args, gpointer data) {
    return (*static_cast<F*>(data))(args...);
  }
};
template <class R, class C, class... A>
struct callback_of<R (C::*)(A...)> : callback_of<R (C::*)(A...) const> {};

}  // namespace detail

// The heap copy of a callable with its GDestroyNotify, for the GLib calls
// that take `data` and `destroy` (g_idle_add_full, g_main_context_invoke_full).
template <class F>
std::pair<gpointer, GDestroyNotify> owned_data(F&& f) {
  using Stored = std::decay_t<F>;
  return {new Stored(std::forward<F>(f)), [](gpointer data) { delete static_cast<Stored*>(data); }};
}

// Connects `f` to `signal` of `instance`; the connection owns `f` and drops
// it when the handler is disconnected or the instance is finalised. `f`
// takes the signal's arguments (the instance first) without the user data.
template <class F>
gulong connect(gpointer instance, const char* signal, F&& f, GConnectFlags flags = GConnectFlags(0)) {
  using Stored = std::decay_t<F>;
  auto* data = new Stored(std::forward<F>(f));
  auto* callback = &detail::callback_of<decltype(&Stored::operator())>::template call<Stored>;
  return g_signal_connect_data(instance, signal, reinterpret_cast<GCallback>(callback), data,
                               [](gpointer d, GClosure*) { delete static_cast<Stored*>(d); }, flags);
}

}  // namespace fw
