#pragma once
// A value behind its own mutex. A holder that fails (throws) while holding the
// lock leaves it broken, and later lockers are told so instead of seeing a
// half-updated value.
#include <exception>
#include <expected>
#include <mutex>
#include <string>

namespace fw {

struct BrokenLock {
  std::string what = "a thread failed while holding this state's lock";
};

template <class T>
class Guarded {
 public:
  Guarded() = default;
  explicit Guarded(T initial) : value_(std::move(initial)) {}

  class Lock {
   public:
    explicit Lock(Guarded& g) : g_(&g), lock_(g.mutex_), exceptions_(std::uncaught_exceptions()) {}
    Lock(Lock&& o) noexcept = default;
    ~Lock() {
      if (g_ && lock_.owns_lock() && std::uncaught_exceptions() > exceptions_) g_->broken_ = true;
    }
    T& operator*() noexcept { return g_->value_; }
    T* operator->() noexcept { return &g_->value_; }

   private:
    Guarded* g_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  std::expected<Lock, BrokenLock> lock() {
    Lock l(*this);
    if (broken_) return std::unexpected(BrokenLock{});
    return l;
  }

  // Marks the lock broken as a holder failing inside it would (tests use it).
  void break_lock() {
    std::lock_guard g(mutex_);
    broken_ = true;
  }

 private:
  std::mutex mutex_;
  T value_{};
  bool broken_ = false;
};

}  // namespace fw
