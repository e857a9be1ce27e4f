/*
 * Settles a command call with one value or one error. The answered flag and the reply sit in a
 * shared state, so copies of an invocation settle together, and the callback form is wrapped in a
 * `Reply` so that both constructors end in the same path.
 */
#include "framework/invocation.hpp"

namespace fw {
namespace {

class CallbackReply final : public Invocation::Reply {
 public:
  explicit CallbackReply(Invocation::Sender send) : send_(std::move(send)) {}
  void value(const json& v) override {
    if (!send_) return;
    // Bytes read back as the array of numbers a page would see.
    if (v.is_binary()) return send_(true, json(std::vector<std::uint8_t>(v.get_binary())).dump());
    // Invalid UTF-8 in a string is replaced; the default handler would throw, and the call would
    // get no answer from here.
    send_(true, v.dump(-1, ' ', false, json::error_handler_t::replace));
  }
  void error(std::string text) override {
    if (send_) send_(false, std::move(text));
  }

 private:
  Invocation::Sender send_;
};

}  // namespace

Invocation::Invocation(std::string name, json args, std::string window_label, std::shared_ptr<Reply> reply)
    : name_(std::move(name)),
      args_(std::move(args)),
      window_label_(std::move(window_label)),
      state_(std::make_shared<Shared>()) {
  state_->reply = std::move(reply);
}

Invocation::Invocation(std::string name, json args, std::string window_label, Sender send)
    : Invocation(std::move(name), std::move(args), std::move(window_label),
                 std::make_shared<CallbackReply>(std::move(send))) {}

void Invocation::resolve(const json& value) const {
  // The exchange tests and sets in one step, so of two threads answering at once only one reaches
  // the reply.
  if (state_->answered.exchange(true)) return;  // a call settles once
  if (state_->reply) state_->reply->value(value);
}

void Invocation::reject(std::string error) const {
  if (state_->answered.exchange(true)) return;
  if (state_->reply) state_->reply->error(std::move(error));
}

}  // namespace fw
