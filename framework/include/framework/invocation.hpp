#pragma once
// One command call from a page, answered exactly once from any thread.
#include <nlohmann/json.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace fw {

using json = nlohmann::json;

// A result that is already serialised JSON (large arrays skip the json tree).
// A text that starts with a space lets the bridge put its status byte there
// instead of moving the whole text up by one.
struct RawJson {
  std::string text;
};

class Invocation {
 public:
  // `send` receives (ok, text): ok => JSON text of the value, else the error text.
  using Sender = std::function<void(bool ok, std::string text)>;

  Invocation(std::string name, json args, std::string window_label, Sender send);

  const std::string& name() const noexcept { return name_; }
  const json& args() const noexcept { return args_; }
  const std::string& window_label() const noexcept { return window_label_; }

  void resolve(const json& value) const;
  void resolve_raw(RawJson value) const;
  void reject(std::string error) const;

  // Whether an answer has been sent (tests).
  bool answered() const noexcept { return state_->answered.load(); }

 private:
  struct Shared {
    Sender send;
    std::atomic<bool> answered{false};
  };
  void answer(bool ok, std::string text) const;

  std::string name_;
  json args_;
  std::string window_label_;
  std::shared_ptr<Shared> state_;
};

}  // namespace fw
