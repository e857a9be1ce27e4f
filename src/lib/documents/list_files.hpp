#pragma once

#include <expected>
#include <string>
#include <vector>

#include "documents/file_entry.hpp"

namespace calvenor::documents {

// The entries of a folder in the system's order, without hidden ones.
std::expected<std::vector<FileEntry>, std::string> list_files(const std::string& dir_path);

}  // namespace calvenor::documents
