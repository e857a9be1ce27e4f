#pragma once
// The document commands' replies, where the result needs shaping for the page;
// write_file, force_save_file and read_binary_file are rows as they are.
#include "framework/invocation.hpp"

#include <expected>
#include <string>

namespace calvenor::documents {

// The FileContent object: {content, encoding, lineEnding}.
std::expected<fw::json, std::string> read_file_reply(const std::string& path);

// The folder's entries as an array of {name, path, is_dir}.
std::expected<fw::json, std::string> list_files_reply(const std::string& dir_path);

}  // namespace calvenor::documents
