#include "bridge_transport.hpp"

#include "framework/handle.hpp"
#include "framework/main_thread.hpp"
#include "scheme_response.hpp"
#include "window_gtk.hpp"
#include "wire.hpp"

#include <libsoup/soup.h>


#include <fmt/format.h>

namespace fw {
namespace {

std::string not_allowed(std::string_view cmd) {
  return fmt::format("Command {} not allowed: the caller is not one of the application's pages", cmd);
}

std::string not_json(std::string_view cmd) {
  return fmt::format("invalid args for command `{}`: the payload is not valid JSON", cmd);
}

// Answers a script message with a text. Main thread only.
void return_text(WebKitScriptMessageReply* reply, JSCContext* ctx, std::string text) {
  // The bytes keep the string itself: a large reply is not copied again.
  auto* owned = new std::string(std::move(text));
  gbytes_ptr bytes(g_bytes_new_with_free_func(owned->data(), owned->size(),
                                              [](gpointer p) { delete static_cast<std::string*>(p); }, owned));
  auto v = adopt(jsc_value_new_string_from_bytes(ctx, bytes.get()));
  webkit_script_message_reply_return_value(reply, v.get());
}

// The reply text is encoded on the answering thread; a value with bytes or
// long texts goes as a text frame. (A fetched reply body was measured far
// slower: the scheme's response is read in small pieces.)
class MessageReply final : public Invocation::Reply {
 public:
  MessageReply(WebKitScriptMessageReply* reply, JSCContext* ctx)
      : reply_(webkit_script_message_reply_ref(reply)), ctx_(retain(ctx)) {}
  ~MessageReply() override {
    // Never left without an answer, or the page's promise would hang.
    if (reply_) send(wire::message_error("the command ended without an answer"));
  }

  void value(const json& v) override {
    send(wire::needs_frame(v) ? wire::message_frame(v) : wire::message_ok(v));
  }
  void error(std::string text) override { send(wire::message_error(text)); }

 private:
  using reply_ptr = handle<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

  // WebKit's values are used and released on the main thread only, whichever
  // thread answers.
  void send(std::string text) {
    run_on_main([reply = std::make_shared<reply_ptr>(std::move(reply_)),
                 ctx = std::make_shared<gobject_ptr<JSCContext>>(std::move(ctx_)), text = std::move(text)]() mutable {
      return_text(reply->get(), ctx->get(), std::move(text));
    });
  }

  reply_ptr reply_;
  gobject_ptr<JSCContext> ctx_;
};

void finish_frame(WebKitURISchemeRequest* request, std::string frame) {
  finish(request, 200, "OK", "application/octet-stream", std::move(frame), {{"Cache-Control", "no-store"}});
}

void refuse(WebKitURISchemeRequest* request, int status, const char* reason, std::string text) {
  finish(request, status, reason, "text/plain; charset=utf-8", std::move(text), {{"Cache-Control", "no-store"}});
}

// A call that came as a fetch: the reply is always a frame.
class FrameReply final : public Invocation::Reply {
 public:
  explicit FrameReply(WebKitURISchemeRequest* request) : request_(retain(request)) {}
  ~FrameReply() override {
    if (request_) send(wire::encode_error_frame("the command ended without an answer"));
  }
  void value(const json& v) override { send(wire::encode_reply_frame(v)); }
  void error(std::string text) override { send(wire::encode_error_frame(text)); }

 private:
  void send(std::string frame) {
    run_on_main([request = std::make_shared<gobject_ptr<WebKitURISchemeRequest>>(std::move(request_)),
                 frame = std::move(frame)]() mutable { finish_frame(request->get(), std::move(frame)); });
  }
  gobject_ptr<WebKitURISchemeRequest> request_;
};

// Reads the whole body into one string, sized from the declared length so a
// large argument is neither zero-filled first nor moved while it grows.
std::optional<std::string> read_all(GInputStream* in, goffset expected) {
  std::string out;
  std::size_t want = expected > 0 ? std::size_t(expected) + 1 : std::size_t(64) << 10;
  for (;;) {
    std::size_t at = out.size();
    bool failed = false;
    gsize got = 0;
    out.resize_and_overwrite(at + want, [&](char* p, std::size_t) {
      error_slot err;
      failed = !g_input_stream_read_all(in, p + at, want, &got, nullptr, err.out());
      return at + got;
    });
    if (failed) return std::nullopt;
    if (got < want) return out;
    want = out.size();  // longer than declared: double
  }
}

// The own window whose view made the request, if its relay sent it.
std::shared_ptr<GtkWindowImpl> calling_window(App& app, WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  if (!view) return nullptr;
  for (auto& [label, w] : app.impl().windows) {
    if (w->web_view() != view) continue;
    if (w->destroyed() || !w->shows_own_origin()) return nullptr;
    SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(request);
    const char* token = h ? soup_message_headers_get_one(h, wire::kTokenHeader) : nullptr;
    if (!token || token != w->relay_token()) return nullptr;
    return w;
  }
  return nullptr;
}

}  // namespace

void on_bridge_message(App& app, GtkWindowImpl& window, std::string_view message, WebKitScriptMessageReply* reply,
                       JSCContext* context) {
  auto msg = wire::split_message(message);
  auto answer = std::make_shared<MessageReply>(reply, context);
  if (msg.origin != "app://localhost" || !window.shows_own_origin() || window.destroyed())
    return answer->error(not_allowed(msg.cmd));
  if (msg.cmd == wire::kDragCommand) {
    window.start_dragging();
    return answer->value(nullptr);
  }
  if (msg.cmd == wire::kMaximizeCommand) {
    if (window.config().resizable) window.toggle_maximize();
    return answer->value(nullptr);
  }
  auto args = wire::parse_args(msg.args);
  if (!args) return answer->error(not_json(msg.cmd));
  route_message(app, window, std::string(msg.cmd), std::move(*args), std::move(answer));
}

bool serve_bridge_request(App& app, WebKitURISchemeRequest* request) {
  if (std::string_view(webkit_uri_scheme_request_get_path(request)) != wire::kCallPath) return false;
  auto window = calling_window(app, request);
  if (!window) {
    refuse(request, 403, "Forbidden", not_allowed("call"));
    return true;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  auto in = adopt(webkit_uri_scheme_request_get_http_body(request));
  if (!method || std::string_view(method) != "POST" || !in) {
    refuse(request, 405, "Method Not Allowed", "a call is a POST with a body");
    return true;
  }
  SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(request);
  goffset length = h ? soup_message_headers_get_content_length(h) : 0;
  auto body = read_all(in.get(), length);
  auto answer = std::make_shared<FrameReply>(request);
  auto decoded = body ? wire::decode_request_frame(std::move(*body)) : std::nullopt;
  if (!decoded) {
    answer->error(not_json("?"));
    return true;
  }
  route_message(app, *window, std::move(decoded->cmd), std::move(decoded->args), std::move(answer));
  return true;
}

}  // namespace fw
