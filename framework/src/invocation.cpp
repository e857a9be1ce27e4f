#include "framework/invocation.hpp"

namespace fw {
namespace {

// Bytes still cross the bridge as a JSON array of numbers, written without a
// json node per byte.
std::string byte_array_text(const json::binary_t& bytes) {
  std::string out;
  out.reserve(bytes.size() * 4 + 2);
  out += '[';
  char digits[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i) out += ',';
    unsigned v = bytes[i];
    int n = 0;
    if (v >= 100) digits[n++] = char('0' + v / 100);
    if (v >= 10) digits[n++] = char('0' + v / 10 % 10);
    digits[n++] = char('0' + v % 10);
    out.append(digits, std::size_t(n));
  }
  out += ']';
  return out;
}

}  // namespace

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
  if (value.is_binary()) return answer(true, byte_array_text(value.get_binary()));
  answer(true, value.dump(-1, ' ', false, json::error_handler_t::replace));
}

void Invocation::resolve_raw(RawJson value) const { answer(true, std::move(value.text)); }

void Invocation::reject(std::string error) const { answer(false, std::move(error)); }

}  // namespace fw
