#pragma once
// The messages between the web process's bridge extension
// (framework/web-extension/) and the program, for calls whose frames travel
// in shared memory.
//
// Call, page to program: name kCallName, parameters kCallType: the
//   script-message text "origin\0cmd\0args JSON" with the origin stamped by
//   the extension (the origin alone for a frame), the frame's length in the
//   request region (0 for a text), and the indices
//   in the message's descriptor list of the request region and of the reply
//   region the page lends (-1: none).
// Reply, program to page: parameters kReplyType: the reply text ("1…" or
//   "0…", empty for a frame), the reply frame's length (0 for a text), and
//   the index of the region that holds it (-1: the lent reply region).
// Frames are those of wire.hpp.
#include <cstddef>

namespace fw::shared_wire {

inline constexpr const char* kCallName = "fw-call";
inline constexpr const char* kCallType = "(aytii)";
inline constexpr const char* kReplyType = "(ayti)";
// The same as GVariant format strings (the byte arrays as values).
inline constexpr const char* kCallFormat = "(@aytii)";
inline constexpr const char* kReplyFormat = "(@ayti)";

// A frame larger than this takes the fetch path.
inline constexpr std::size_t kMaxRegion = std::size_t(128) << 20;
inline constexpr std::size_t kFirstReplyRegion = std::size_t(1) << 20;

}  // namespace fw::shared_wire
