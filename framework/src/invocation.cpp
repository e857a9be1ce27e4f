#include "framework/invocation.hpp"

namespace fw {

Invocation::Invocation(std::string name, json args, std::string window_label, Sender send)
    : name_(std::move(name)),
      args_(std::move(args)),
      window_label_(std::move(window_label)),
      state_(std::make_shared<Shared>()) {
  state_->send = std::move(send);
}

void Invocation::answer(bool ok, std::string text) const {
  if (state_->answered.exchange(true)) return;  // a call settles once
  if (state_->send) state_->send(ok, std::move(text));
}

void Invocation::resolve(const json& value) const {
  answer(true, value.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Invocation::resolve_raw(RawJson value) const { answer(true, std::move(value.text)); }

void Invocation::reject(std::string error) const { answer(false, std::move(error)); }

}  // namespace fw
