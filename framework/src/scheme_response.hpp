#pragma once
#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

namespace fw {
// Answers a scheme request with a status, a content type, a body and headers.
// The content type is put in the header map too, or WebKit drops it.
void finish(WebKitURISchemeRequest* request, int status, const char* reason, const std::string& content_type,
            std::string body, const std::vector<std::pair<std::string, std::string>>& headers);
}  // namespace fw
