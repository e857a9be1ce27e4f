#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace calvenor::documents {

enum class Encoding { utf8, utf16le, utf16be, shift_jis };

struct DecodedText {
  std::string text;   // UTF-8
  Encoding encoding;  // the decoder that ran (after mark sniffing)
};

// The WHATWG UTF-16LE/BE decoders in fatal mode: nothing on an odd byte
// count or an unpaired surrogate.
std::optional<std::string> decode_utf16(std::span<const std::uint8_t> bytes, bool big_endian);

// The standard's "decode" with byte-order-mark sniffing, in fatal mode: a
// leading EF BB BF, FF FE or FE FF picks UTF-8, UTF-16LE or UTF-16BE for the
// rest; otherwise every byte is decoded with `fallback`. Nothing when the
// decoder met a malformed sequence (its text is never wanted then).
std::optional<DecodedText> decode_with_bom_sniffing(std::span<const std::uint8_t> bytes,
                                                    Encoding fallback);

}  // namespace calvenor::documents
