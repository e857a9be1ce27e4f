/*
 * Turns a complete in-memory body into a WebKit scheme response, passing the bytes to a stream
 * without copying them again.
 */
#include "scheme_response.hpp"

#include "framework/handle.hpp"

#include <libsoup/soup.h>

namespace fw {

void finish(WebKitURISchemeRequest* request, int status, const char* reason, const std::string& content_type,
            std::string body, const std::vector<std::pair<std::string, std::string>>& headers) {
  // The string lives on the heap because the stream may be read after this function returns. The
  // GBytes owns it and deletes it when the last reference goes.
  auto* heap = new std::string(std::move(body));
  gbytes_ptr bytes(g_bytes_new_with_free_func(heap->data(), heap->size(),
                                              [](gpointer p) { delete static_cast<std::string*>(p); }, heap));
  auto stream = adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto response = adopt(webkit_uri_scheme_response_new(stream.get(), gint64(g_bytes_get_size(bytes.get()))));
  webkit_uri_scheme_response_set_status(response.get(), guint(status), reason);
  webkit_uri_scheme_response_set_content_type(response.get(), content_type.c_str());
  SoupMessageHeaders* h = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_replace(h, "Content-Type", content_type.c_str());
  // Appending keeps repeated names as separate values, so headers should not carry a second
  // Content-Type.
  for (const auto& [k, v] : headers) soup_message_headers_append(h, k.c_str(), v.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), h);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace fw
