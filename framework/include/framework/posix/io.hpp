#pragma once
// Paths, reads and writes as the document, export and store code needs them.
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "framework/posix/unique_fd.hpp"

namespace fw::posix {

// A path is handed to the system as a C string: a NUL inside would cut it
// short and name another file, so such a path is refused before any call.
inline constexpr std::string_view nul_in_path_text = "path contains a NUL character";
std::expected<void, std::string> check_path(std::string_view path);

// The text for a file type that is not read or replaced like a document
// (FIFO, device, socket), e.g. "Not a regular file: named pipe"; empty for a
// regular file or a folder.
std::string special_file_text(unsigned mode);

// Writes every byte, retrying after signals: 0, or the errno that stopped it.
int write_all(int fd, std::string_view bytes);

// Opens a folder for listing; the errors as os_error_text.
std::expected<unique_dir, std::string> open_directory(const std::string& path);

// Every byte of the regular file at `path`. Opening never waits (a FIFO
// without a writer), and anything but a regular file is refused before a
// byte is read, so an endless device is never read into memory.
std::expected<std::string, std::string> read_regular_file(const std::string& path);
// The same as bytes.
std::expected<std::vector<std::uint8_t>, std::string> read_regular_file_bytes(const std::string& path);

}  // namespace fw::posix
