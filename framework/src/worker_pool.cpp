/*
 * Runs queued tasks on a fixed set of threads, at least one, that share a queue under one mutex
 * and sleep on wake_ while it is empty.
 */
#include "framework/worker_pool.hpp"

#include <cstdio>
#include <exception>

namespace fw {

WorkerPool::WorkerPool(unsigned threads) {
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard g(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  threads_.clear();  // joins
}

void WorkerPool::spawn(std::function<void()> task) {
  {
    std::lock_guard g(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock l(mutex_);
      wake_.wait(l, [this] { return stopping_ || !queue_.empty(); });
      // Reached with an empty queue only when stopping, so tasks already queued still run before
      // the destructor returns.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // The lock is released by now, so tasks run side by side and may call spawn().
    try {
      task();
    } catch (const std::exception& e) {
      // A failed task must not take the pool down with it.
      std::fprintf(stderr, "task failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "task failed\n");
    }
  }
}

}  // namespace fw
