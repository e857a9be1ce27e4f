/*
 * Brings page calls to route_message in three ways: as a script message, as a user message that
 * may carry shared memory, and as a POST to the page scheme. Each entry point checks the caller,
 * decodes the command and its arguments, and wraps the way back in its own Invocation::Reply. A
 * reply may be given on another thread; its text or frame is built there, and the WebKit part is
 * passed to the main thread. Sending moves the WebKit handle out of the reply object, and a
 * destructor that still finds one sends an error.
 */
#include "bridge_transport.hpp"

#include "framework/allocator.hpp"
#include "framework/handle.hpp"
#include "framework/main_thread.hpp"
#include "framework/posix/shared_region.hpp"
#include "scheme_response.hpp"
#include "shared_wire.hpp"
#include "window_gtk.hpp"
#include "wire.hpp"

#include <gio/gunixfdlist.h>
#include <libsoup/soup.h>

#include <cstring>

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
  // The GBytes borrows the string's buffer, so the string must stay unchanged until the free
  // function deletes it with the last reference.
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
  // Takes references of its own, because a worker may answer after on_bridge_message has returned.
  MessageReply(WebKitScriptMessageReply* reply, JSCContext* ctx)
      : reply_(webkit_script_message_reply_ref(reply)), ctx_(retain(ctx)) {}
  ~MessageReply() override {
    // Never left without an answer, or the page's promise would hang.
    if (reply_) send(wire::message_error("the command ended without an answer"));
  }

  void value(const json& v) override {
    if (!wire::needs_frame(v)) return send(wire::message_ok(v));
    std::string frame = wire::message_frame(v);
    // Only replies that travel as frames are counted here; short text replies are not.
    note_transfer(frame.size());
    send(std::move(frame));
  }
  void error(std::string text) override { send(wire::message_error(text)); }

 private:
  using reply_ptr = handle<WebKitScriptMessageReply, webkit_script_message_reply_unref>;

  // WebKit's values are used and released on the main thread only, whichever
  // thread answers.
  void send(std::string text) {
    // Moving the handle out empties reply_, which tells the destructor that an answer was sent.
    // The closure is mutable so that it can give its text away instead of copying it.
    run_on_main([reply = std::make_shared<reply_ptr>(std::move(reply_)),
                 ctx = std::make_shared<gobject_ptr<JSCContext>>(std::move(ctx_)), text = std::move(text)]() mutable {
      return_text(reply->get(), ctx->get(), std::move(text));
    });
  }

  reply_ptr reply_;
  gobject_ptr<JSCContext> ctx_;
};

// Command errors also go out as 200, since the frame itself says whether it holds a value or an
// error. no-store keeps one call's answer from being reused for another.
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
    // A handler that drops its invocation still ends the fetch, with an error frame.
    if (request_) send(wire::encode_error_frame("the command ended without an answer"));
  }
  void value(const json& v) override { send(wire::encode_reply_frame(v)); }
  void error(std::string text) override { send(wire::encode_error_frame(text)); }

 private:
  void send(std::string frame) {
    note_transfer(frame.size());
    run_on_main([request = std::make_shared<gobject_ptr<WebKitURISchemeRequest>>(std::move(request_)),
                 frame = std::move(frame)]() mutable { finish_frame(request->get(), std::move(frame)); });
  }
  gobject_ptr<WebKitURISchemeRequest> request_;
};

// Reads the whole body into one string, sized from the declared length so a
// large argument is neither zero-filled first nor moved while it grows.
std::optional<std::string> read_all(GInputStream* in, goffset expected) {
  std::string out;
  // Asks for one byte more than declared, so a body of the declared length comes up short and ends
  // the loop in one pass: for 1000 bytes it wants 1001, gets 1000 and returns. Without a declared
  // length it starts at 64 KB.
  std::size_t want = expected > 0 ? std::size_t(expected) + 1 : std::size_t(64) << 10;
  for (;;) {
    std::size_t at = out.size();
    bool failed = false;
    gsize got = 0;
    // The bytes before `at` are kept and the returned length cuts off the unread tail. The
    // callback can only return a length, so a read error leaves through `failed`.
    out.resize_and_overwrite(at + want, [&](char* p, std::size_t) {
      error_slot err;
      failed = !g_input_stream_read_all(in, p + at, want, &got, nullptr, err.out());
      return at + got;
    });
    if (failed) return std::nullopt;
    // g_input_stream_read_all gives fewer bytes than asked only at the end of the stream, so a
    // short count means the body is complete.
    if (got < want) return out;
    want = out.size();  // longer than declared: double
  }
}

// The own window whose view made the request, if its relay sent it.
std::shared_ptr<GtkWindowImpl> calling_window(App& app, WebKitURISchemeRequest* request) {
  // The view decides which window is meant and the token only confirms it: a token that belongs to
  // another window does not match. The returned shared_ptr keeps the window alive while the caller
  // routes the call.
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  if (!view) return nullptr;
  for (auto& [label, w] : app.impl().windows) {
    if (w->web_view() != view) continue;
    // Checked at the time of the request, because a view can have moved on to a foreign page since
    // its window was made.
    if (w->destroyed() || !w->shows_own_origin()) return nullptr;
    SoupMessageHeaders* h = webkit_uri_scheme_request_get_http_headers(request);
    const char* token = h ? soup_message_headers_get_one(h, wire::kTokenHeader) : nullptr;
    if (!token || token != w->relay_token()) return nullptr;
    return w;
  }
  return nullptr;
}

using posix::shared_region;
using posix::unique_fd;
using message_ptr = gobject_ptr<WebKitUserMessage>;

// A negative index means that no descriptor was sent. GLib returns a duplicate, so the unique_fd
// owns its copy and the message's list keeps its own.
unique_fd fd_at(WebKitUserMessage* msg, gint32 index) {
  GUnixFDList* fds = webkit_user_message_get_fd_list(msg);
  if (index < 0 || !fds) return unique_fd();
  return unique_fd(g_unix_fd_list_get(fds, index, nullptr));
}

// Copies the text and returns a floating reference, which send() sinks.
GVariant* bytes_variant(std::string_view text) {
  return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.data(), text.size(), 1);
}

// A call from the web process's extension: a text reply goes in the message,
// a frame into the reply region the page lent (or a new one when it does not
// fit), written on the answering thread.
class SharedReply final : public Invocation::Reply {
 public:
  SharedReply(WebKitUserMessage* msg, unique_fd reply_region) : msg_(retain(msg)), region_(std::move(reply_region)) {}
  ~SharedReply() override {
    if (msg_) error("the command ended without an answer");
  }

  void value(const json& v) override {
    if (!wire::needs_frame(v)) return send_text(wire::message_ok(v));
    // The frame is measured first and then written straight into the mapped region, without a
    // string in between.
    const wire::ReplyFrame frame(v);
    const std::size_t size = frame.size();
    // The lent region is used only if its file is at least as long as the frame, because writing
    // to mapped pages past a file's end kills the process with SIGBUS. A region of 4096 bytes
    // takes a frame of 4096; one of 4097 gets a new region.
    const bool fits = region_ && posix::file_size(region_.get()) >= static_cast<long long>(size);
    auto region = fits ? shared_region::map(std::move(region_), size) : shared_region::create(size);
    // A region that cannot be mapped or created still produces an answer, as a plain error text.
    if (!region) return send_text(wire::message_error(region.error()));
    frame.write_to(region->data());
    note_transfer(size);
    // The other side already holds the lent region, so only the length goes back. A new region has
    // to travel with the message as a descriptor.
    if (fits) return send(bytes_variant(""), size, unique_fd(), false);
    // The descriptor is duplicated because `region` still owns and closes its own.
    send(bytes_variant(""), size, unique_fd(::dup(region->fd())), true);
  }
  void error(std::string text) override { send_text(wire::message_error(text)); }

 private:
  void send_text(const std::string& text) { send(bytes_variant(text), 0, unique_fd(), false); }

  // A length of 0 marks a text reply; any other length is a frame's size, sent with an empty text.
  void send(GVariant* text, std::size_t length, unique_fd region, bool attach) {
    GVariant* params = g_variant_ref_sink(text);
    auto fds = adopt(g_unix_fd_list_new());
    // The list duplicates the descriptor, so `region` may close when this returns. The first entry
    // gets index 0, and -1 says that nothing is attached.
    gint32 index = attach ? g_unix_fd_list_append(fds.get(), region.get(), nullptr) : -1;
    handle<GVariant, g_variant_unref> reply_params(
        g_variant_ref_sink(g_variant_new(shared_wire::kReplyFormat, params, guint64(length), index)));
    g_variant_unref(params);
    // WebKit's objects are made and used on the main thread only.
    run_on_main([msg = std::make_shared<message_ptr>(std::move(msg_)),
                 reply_params = std::make_shared<decltype(reply_params)>(std::move(reply_params)),
                 fds = std::make_shared<gobject_ptr<GUnixFDList>>(std::move(fds))] {
      // The new message starts with a floating reference, which sending the reply takes over.
      WebKitUserMessage* reply = webkit_user_message_new_with_fd_list(shared_wire::kCallName, reply_params->get(), fds->get());
      webkit_user_message_send_reply(msg->get(), reply);
    });
  }

  message_ptr msg_;
  unique_fd region_;
};

}  // namespace

namespace {

// A script-message text, whichever way it came.
void route_text(App& app, GtkWindowImpl& window, std::string_view message, std::shared_ptr<Invocation::Reply> answer) {
  // The origin in the message and the window's present state must both fit, and both are tested
  // before any command acts or the arguments are parsed.
  auto msg = wire::split_message(message);
  if (msg.origin != "app://localhost" || !window.shows_own_origin() || window.destroyed())
    return answer->error(not_allowed(msg.cmd));
  // Dragging and maximizing are answered here and do not go on to route_message.
  if (msg.cmd == wire::kDragCommand) {
    window.start_dragging();
    return answer->value(nullptr);
  }
  if (msg.cmd == wire::kMaximizeCommand) {
    // A window of fixed size ignores the request but still answers null, so the page sees no
    // error.
    if (window.config().resizable) window.toggle_maximize();
    return answer->value(nullptr);
  }
  auto args = wire::parse_args(msg.args);
  if (!args) return answer->error(not_json(msg.cmd));
  route_message(app, window, std::string(msg.cmd), std::move(*args), std::move(answer));
}

}  // namespace

void on_bridge_message(App& app, GtkWindowImpl& window, std::string_view message, WebKitScriptMessageReply* reply,
                       JSCContext* context) {
  route_text(app, window, message, std::make_shared<MessageReply>(reply, context));
}

// False leaves the message to the caller. Once name and type fit, the result is true even for a
// refused call, because the reply object has answered it.
bool on_bridge_user_message(App& app, GtkWindowImpl& window, WebKitUserMessage* msg) {
  if (std::strcmp(webkit_user_message_get_name(msg), shared_wire::kCallName) != 0) return false;
  GVariant* params = webkit_user_message_get_parameters(msg);
  // The type has to be checked before g_variant_get, which requires a value that matches its
  // format string.
  if (!params || !g_variant_is_of_type(params, G_VARIANT_TYPE(shared_wire::kCallType))) return false;
  GVariant* text_variant = nullptr;
  guint64 frame_length = 0;
  gint32 request_index = -1, reply_index = -1;
  g_variant_get(params, shared_wire::kCallFormat, &text_variant, &frame_length, &request_index, &reply_index);
  handle<GVariant, g_variant_unref> text(text_variant);
  gsize size = 0;
  const char* data = static_cast<const char*>(g_variant_get_fixed_array(text.get(), &size, 1));
  // This view borrows from `text`, which must outlive the routing. Whatever goes on to
  // route_message is copied or parsed out of it first.
  std::string_view message(data ? data : "", size);
  auto answer = std::make_shared<SharedReply>(msg, fd_at(msg, reply_index));
  if (!frame_length) {
    route_text(app, window, message, std::move(answer));
    return true;
  }
  // A frame: the text is the stamped origin alone.
  if (message != "app://localhost" || !window.shows_own_origin() || window.destroyed()) {
    answer->error(not_allowed("call"));
    return true;
  }
  note_transfer(frame_length);
  auto region = shared_region::map(fd_at(msg, request_index), frame_length);
  // A region that cannot be mapped ends like a frame that cannot be decoded. The command's name is
  // inside the frame, so the error can only say "?".
  auto decoded = region ? wire::decode_request_frame(std::string_view(region->data(), region->size())) : std::nullopt;
  if (!decoded) {
    answer->error(not_json("?"));
    return true;
  }
  route_message(app, window, std::move(decoded->cmd), std::move(decoded->args), std::move(answer));
  return true;
}

bool serve_bridge_request(App& app, WebKitURISchemeRequest* request) {
  if (std::string_view(webkit_uri_scheme_request_get_path(request)) != wire::kCallPath) return false;
  // The caller is checked before the body is touched, so a refused request is answered without
  // reading it.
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
  // libsoup reports 0 when no length is declared, which makes read_all start with its default
  // size.
  goffset length = h ? soup_message_headers_get_content_length(h) : 0;
  auto body = read_all(in.get(), length);
  if (body) note_transfer(body->size());
  // From here on failures travel as error frames with status 200; the refusals above are plain
  // text with an HTTP status of their own.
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
