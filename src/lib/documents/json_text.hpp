#pragma once
// JSON text for document content, written straight into one buffer: a 20 MB
// novel goes to the page without a json tree or a growing copy.
#include <string>
#include <string_view>

#include "documents/file_content.hpp"

namespace calvenor::documents {

// Appends `text` (valid UTF-8) as a JSON string literal. Only '"', '\\' and
// control characters are escaped; everything else goes through as UTF-8.
void append_json_string(std::string& out, std::string_view text);

// Appends the `read_file` result object.
void append_json(std::string& out, const FileContent& file);

}  // namespace calvenor::documents
