#pragma once
// The bridge's two transports: the script message handler (small calls) and
// the page scheme's private paths (frames: long texts, bytes, parked
// replies). Both refuse a caller that is not one of the app's own pages.
#include "app_impl.hpp"

namespace fw {

// One script message from a window's relay.
void on_bridge_message(App& app, GtkWindowImpl& window, std::string_view message, WebKitScriptMessageReply* reply,
                       JSCContext* context);

// A call from the web process's bridge extension (shared_wire.hpp): false
// when the message is not one.
bool on_bridge_user_message(App& app, GtkWindowImpl& window, WebKitUserMessage* msg);

// app://localhost/__fw/...: false when the path is not the bridge's.
bool serve_bridge_request(App& app, WebKitURISchemeRequest* request);

}  // namespace fw
