/*
 * Fills sixteen bytes from getrandom, asking again after a short read or a signal, stamps the
 * version and variant bits over them and prints them as hex; a failed read returns the error text
 * and no partial UUID.
 */
#include "export/epub/epub_uuid.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstdint>

#include "framework/posix/os_error.hpp"

namespace calvenor::epub {

std::expected<std::string, std::string> random_uuid() {
  std::array<std::uint8_t, 16> bytes;
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(fw::posix::os_error_text(errno));
    }
    filled += static_cast<std::size_t>(got);
  }
  // A random 0xb7 becomes 0x47, so the third group starts with 4.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant

  constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0f];
  }
  return text;
}

}  // namespace calvenor::epub
