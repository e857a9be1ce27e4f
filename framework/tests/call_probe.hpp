#pragma once
// Collects the answers of one page call, from whichever thread gives them.
#include "framework/invocation.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace fw::testing {

struct Answered {
  bool ok = false;
  std::string text;
};

class CallProbe {
 public:
  Invocation make(std::string name, json args, std::string label = "main") {
    return Invocation(std::move(name), std::move(args), std::move(label), [this](bool ok, std::string text) {
      std::lock_guard g(m_);
      answers_.push_back({ok, std::move(text)});
      cv_.notify_all();
    });
  }
  // The first answer, waiting up to ten seconds for it.
  Answered wait() {
    std::unique_lock l(m_);
    EXPECT_TRUE(cv_.wait_for(l, std::chrono::seconds(10), [this] { return !answers_.empty(); }));
    return answers_.empty() ? Answered{} : answers_.front();
  }
  size_t count() {
    std::lock_guard g(m_);
    return answers_.size();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Answered> answers_;
};

}  // namespace fw::testing
