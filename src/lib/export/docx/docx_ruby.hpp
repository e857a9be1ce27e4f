#pragma once
// Rewrites the DOCX file that pandoc wrote so that ruby notation in the main
// document part becomes Word ruby. Every other entry keeps its content, name,
// compression method and permission bits.
#include <expected>
#include <string>

namespace calvenor::pandoc {

// The file is replaced only once the new package is complete (written beside
// it, then renamed over it); on any failure it still holds pandoc's output.
std::expected<void, std::string> apply_docx_ruby(const std::string& path);

}  // namespace calvenor::pandoc
