// Loaded into the web process. Gives the main frame of the app's own pages a
// second way to the native bridge, for calls that carry megabytes: a frame is
// copied once between a buffer the page keeps warm and memory the program
// maps too, where the script-message and fetch paths copy it through several
// fresh buffers (and fresh pages cost more to fault in than the copy).
// The engine refuses array buffers over outside memory, hence the copy.
//
// The page API takes `__fwShared` at document start and removes it from the
// window, so other page scripts never see it. The native side checks every
// call as it checks a script message: its own window, its own origin.
#include <webkit2/webkit-web-extension.h>
#include <gio/gunixfdlist.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "framework/handle.hpp"
#include "framework/posix/shared_region.hpp"
#include "script_garbage.hpp"
#include "shared_wire.hpp"

namespace {

using fw::adopt;
using fw::gobject_ptr;
using fw::posix::shared_region;
using fw::posix::unique_fd;

constexpr std::string_view kOwnPrefix = "app://localhost/";
constexpr unsigned kQuietSeconds = 5;  // as the program's allocator waits

// A page's two regions, each held by one call at a time.
struct Channel {
  WebKitWebPage* page = nullptr;  // null once the page is gone
  std::unique_ptr<shared_region> request, reply;
  bool request_held = false, reply_held = false;
  guint trim_timer = 0;

  Channel() = default;
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;
  ~Channel() {
    if (trim_timer) g_source_remove(trim_timer);
  }
};
using channel_ptr = std::shared_ptr<Channel>;

std::size_t round_up(std::size_t n) {
  constexpr std::size_t step = std::size_t(1) << 20;
  return (n + step - 1) / step * step;
}

// The region, grown to hold n bytes (its old content is not kept).
bool ensure(std::unique_ptr<shared_region>& region, std::size_t n) {
  if (region && region->size() >= n) return true;
  auto made = shared_region::create(round_up(n));
  if (!made) return false;
  region = std::make_unique<shared_region>(std::move(*made));
  return true;
}

// Regions grown for a book are let go once the page has been quiet for a
// while, so a page left alone does not keep a copy of its last long call.
bool grown(const std::unique_ptr<shared_region>& region) {
  return region && region->size() > fw::shared_wire::kFirstReplyRegion;
}

gboolean on_quiet(gpointer data) {
  auto* ch = static_cast<Channel*>(data);
  ch->trim_timer = 0;
  if (!ch->request_held && grown(ch->request)) ch->request.reset();
  if (!ch->reply_held && grown(ch->reply)) ch->reply.reset();
  return G_SOURCE_REMOVE;
}

void trim_when_quiet(Channel& ch) {
  if (!grown(ch.request) && !grown(ch.reply)) return;
  if (ch.page) fw::webext::collect_when_quiet(ch.page);
  if (ch.trim_timer) g_source_remove(ch.trim_timer);
  ch.trim_timer = g_timeout_add_seconds(kQuietSeconds, on_quiet, &ch);
}

struct PendingCall {
  channel_ptr channel;
  gobject_ptr<JSCValue> callback, alloc;
  bool request_held = false, reply_held = false;
};

void report_exception(JSCContext* ctx) {
  if (JSCException* e = jsc_context_get_exception(ctx)) {
    g_warning("bridge reply: %s", jsc_exception_get_message(e));
    jsc_context_clear_exception(ctx);
  }
}

void answer(PendingCall& call, JSCValue* reply, std::size_t length) {
  JSCContext* ctx = jsc_value_get_context(call.callback.get());
  auto n = adopt(jsc_value_new_number(ctx, double(length)));
  auto result = adopt(jsc_value_function_call(call.callback.get(), JSC_TYPE_VALUE, reply, JSC_TYPE_VALUE, n.get(),
                                              G_TYPE_NONE));
  report_exception(ctx);
}

void answer_text(PendingCall& call, std::string_view text) {
  JSCContext* ctx = jsc_value_get_context(call.callback.get());
  fw::gbytes_ptr bytes(g_bytes_new(text.data(), text.size()));
  auto v = adopt(jsc_value_new_string_from_bytes(ctx, bytes.get()));
  answer(call, v.get(), text.size());
}

// A reply frame copied into a buffer the page's alloc(n) gives.
void answer_frame(PendingCall& call, const char* frame, std::size_t length) {
  JSCContext* ctx = jsc_value_get_context(call.callback.get());
  auto n = adopt(jsc_value_new_number(ctx, double(length)));
  auto target = adopt(jsc_value_function_call(call.alloc.get(), JSC_TYPE_VALUE, n.get(), G_TYPE_NONE));
  report_exception(ctx);
  gsize room = 0;
  void* data = target && jsc_value_is_typed_array(target.get()) ? jsc_value_typed_array_get_data(target.get(), &room) : nullptr;
  if (!data || room < length || jsc_value_typed_array_get_type(target.get()) != JSC_TYPED_ARRAY_UINT8)
    return answer_text(call, "0no buffer for the reply");
  std::memcpy(data, frame, length);
  answer(call, target.get(), length);
}

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingCall> call(static_cast<PendingCall*>(data));
  Channel* ch = call->channel.get();
  if (call->request_held) ch->request_held = false;
  struct Release {
    PendingCall& c;
    ~Release() {
      if (c.reply_held) c.channel->reply_held = false;
      trim_when_quiet(*c.channel);
    }
  } release{*call};

  fw::error_slot err;
  auto reply = adopt(webkit_web_page_send_message_to_view_finish(WEBKIT_WEB_PAGE(source), result, err.out()));
  if (!reply) return answer_text(*call, std::string("0") + err.message());
  GVariant* params = webkit_user_message_get_parameters(reply.get());
  if (!params || !g_variant_is_of_type(params, G_VARIANT_TYPE(fw::shared_wire::kReplyType)))
    return answer_text(*call, "0malformed bridge reply");
  GVariant* text_variant = nullptr;
  guint64 length = 0;
  gint32 fd_index = -1;
  g_variant_get(params, fw::shared_wire::kReplyFormat, &text_variant, &length, &fd_index);
  fw::handle<GVariant, g_variant_unref> text(text_variant);
  if (length == 0) {
    gsize size = 0;
    const void* bytes = g_variant_get_fixed_array(text.get(), &size, 1);
    return answer_text(*call, std::string_view(static_cast<const char*>(bytes), size));
  }
  if (fd_index < 0) {
    if (!call->reply_held || !ch->reply || ch->reply->size() < length) return answer_text(*call, "0malformed bridge reply");
    return answer_frame(*call, ch->reply->data(), length);
  }
  GUnixFDList* fds = webkit_user_message_get_fd_list(reply.get());
  unique_fd fd(fds ? g_unix_fd_list_get(fds, fd_index, nullptr) : -1);
  if (!fd) return answer_text(*call, "0malformed bridge reply");
  auto mapped = shared_region::map(std::move(fd), length);
  if (!mapped) return answer_text(*call, "0" + mapped.error());
  answer_frame(*call, mapped->data(), length);
  // A reply that outgrew the reply region makes the new one: its pages are
  // warm for the next long reply.
  if (call->reply_held && length <= fw::shared_wire::kMaxRegion)
    ch->reply = std::make_unique<shared_region>(std::move(*mapped));
}

JSCValue* boolean(bool v) { return jsc_value_new_boolean(jsc_context_get_current(), v); }

// __fwShared.call(message, callback, alloc): `message` is a script-message
// text ("cmd\0args JSON") or a request frame (Uint8Array). callback(reply, n)
// gets the reply text, or a Uint8Array from alloc(n) whose first n bytes are
// the reply frame. False when the call cannot go this way now (the request
// region is held by another call, or the frame is too large).
JSCValue* call(GPtrArray* args, channel_ptr* owner) {
  Channel* ch = owner->get();
  if (!ch->page || args->len < 3) return boolean(false);
  auto* message_value = static_cast<JSCValue*>(args->pdata[0]);
  auto* callback = static_cast<JSCValue*>(args->pdata[1]);
  auto* alloc = static_cast<JSCValue*>(args->pdata[2]);
  if (!jsc_value_is_function(callback) || !jsc_value_is_function(alloc)) return boolean(false);
  fw::webext::note_call();
  const bool framed = jsc_value_is_typed_array(message_value);
  gsize frame_length = 0;
  const void* frame = framed ? jsc_value_typed_array_get_data(message_value, &frame_length) : nullptr;
  if (framed) {
    if (jsc_value_typed_array_get_type(message_value) != JSC_TYPED_ARRAY_UINT8 || frame_length == 0 ||
        frame_length > fw::shared_wire::kMaxRegion || ch->request_held || !ensure(ch->request, frame_length))
      return boolean(false);
    std::memcpy(ch->request->data(), frame, frame_length);
  }

  auto pending = std::make_unique<PendingCall>();
  pending->channel = *owner;
  pending->callback = fw::retain(callback);
  pending->alloc = fw::retain(alloc);
  auto fds = adopt(g_unix_fd_list_new());
  gint32 request_index = -1, reply_index = -1;
  if (framed) {
    request_index = g_unix_fd_list_append(fds.get(), ch->request->fd(), nullptr);
    if (request_index < 0) return boolean(false);
    ch->request_held = pending->request_held = true;
  }
  if (!ch->reply_held && ensure(ch->reply, fw::shared_wire::kFirstReplyRegion)) {
    reply_index = g_unix_fd_list_append(fds.get(), ch->reply->fd(), nullptr);
    ch->reply_held = pending->reply_held = reply_index >= 0;
  }
  // The origin is stamped here, from the page's address: no page script can
  // set it.
  const char* uri = webkit_web_page_get_uri(ch->page);
  std::string message = uri && std::string_view(uri).starts_with(kOwnPrefix) ? "app://localhost" : "";
  if (!framed) {
    fw::gbytes_ptr bytes(jsc_value_to_string_as_bytes(message_value));
    gsize size = 0;
    const char* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    message.push_back('\0');
    message.append(data ? data : "", size);
  }
  GVariant* params =
      g_variant_new(fw::shared_wire::kCallFormat,
                    g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, message.data(), message.size(), 1),
                    guint64(frame_length), request_index, reply_index);
  webkit_web_page_send_message_to_view(
      ch->page, webkit_user_message_new_with_fd_list(fw::shared_wire::kCallName, params, fds.get()), nullptr,
      on_reply, pending.release());
  return boolean(true);
}

// One channel per page, kept by the page and by every call and function that
// may outlive it.
channel_ptr channel_of(WebKitWebPage* page) {
  static const char* key = "fw-shared-channel";
  if (auto* ch = static_cast<channel_ptr*>(g_object_get_data(G_OBJECT(page), key))) return *ch;
  auto* ch = new channel_ptr(std::make_shared<Channel>());
  (*ch)->page = page;
  g_object_set_data_full(G_OBJECT(page), key, ch, [](gpointer p) {
    auto* owner = static_cast<channel_ptr*>(p);
    (*owner)->page = nullptr;
    delete owner;
  });
  return *ch;
}

void on_window_object_cleared(WebKitScriptWorld* world, WebKitWebPage* page, WebKitFrame* frame, gpointer) {
  if (!webkit_frame_is_main_frame(frame)) return;
  const char* uri = webkit_frame_get_uri(frame);
  if (!uri || !std::string_view(uri).starts_with(kOwnPrefix)) return;
  auto ctx = adopt(webkit_frame_get_js_context_for_script_world(frame, world));
  auto api = adopt(jsc_value_new_object(ctx.get(), nullptr, nullptr));
  auto call_fn = adopt(jsc_value_new_function_variadic(
      ctx.get(), "call", G_CALLBACK(call), new channel_ptr(channel_of(page)),
      [](gpointer p) { delete static_cast<channel_ptr*>(p); }, JSC_TYPE_VALUE));
  jsc_value_object_set_property(api.get(), "call", call_fn.get());
  auto global = adopt(jsc_context_get_global_object(ctx.get()));
  jsc_value_object_define_property_data(global.get(), "__fwShared", JSC_VALUE_PROPERTY_CONFIGURABLE, api.get());
}

void on_document_loaded(WebKitWebPage* page, gpointer) {
  const char* uri = webkit_web_page_get_uri(page);
  if (uri && std::string_view(uri).starts_with(kOwnPrefix)) fw::webext::collect_when_quiet(page);
}

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
  g_signal_connect(page, "document-loaded", G_CALLBACK(on_document_loaded), nullptr);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
  g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(on_window_object_cleared),
                   nullptr);
}
