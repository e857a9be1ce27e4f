#pragma once
// One command call from a page, answered exactly once from any thread.
#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace fw {

using json = nlohmann::json;

class Invocation {
 public:
  // How an answer goes back to the caller; each bridge transport has one.
  // Called once, from any thread; the value is encoded where it is given.
  class Reply {
   public:
    virtual ~Reply() = default;
    virtual void value(const json& v) = 0;
    virtual void error(std::string text) = 0;
  };

  // A plain callback (tests): (ok, JSON text of the value) or (false, error text).
  using Sender = std::function<void(bool ok, std::string text)>;

  Invocation(std::string name, json args, std::string window_label, std::shared_ptr<Reply> reply);
  Invocation(std::string name, json args, std::string window_label, Sender send);

  const std::string& name() const noexcept { return name_; }
  const json& args() const noexcept { return args_; }
  const std::string& window_label() const noexcept { return window_label_; }

  // A json::binary value (at any depth) reaches the page as a Uint8Array.
  void resolve(const json& value) const;
  void reject(std::string error) const;

  // Whether an answer has been sent (tests).
  bool answered() const noexcept { return state_->answered.load(); }

 private:
  struct Shared {
    std::shared_ptr<Reply> reply;
    std::atomic<bool> answered{false};
  };

  std::string name_;
  json args_;
  std::string window_label_;
  std::shared_ptr<Shared> state_;
};

}  // namespace fw
