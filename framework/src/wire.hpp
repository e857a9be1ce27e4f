#pragma once
// The bridge's wire format, native side. framework/scripts/wire.js is the page side.
//
// Script message (small calls), from the relay:  "<origin>\0<cmd>\0<args as JSON>"
// and its reply text:  "1<value as JSON>" | "0<error text>" |
// "T<header JSON>\n<parts>" for a value with long texts or bytes: the header
// is {"value": skeleton, "parts": [...]} as in a frame, but each part's size
// counts UTF-16 units of the reply string, and bytes travel as one character
// per byte (U+0000..U+00FF). The page cuts the parts out of the string: no
// JSON parse of a 20 MB text, no decoding.
//
// Frame (a fetch body to kCallPath, and the reply to it):
//   the parts' bytes, the header (JSON), its length as u32 little-endian.
// (The header goes last so the page can write the texts' UTF-8 straight into
// the frame before their sizes are known.)
//   request header: {"cmd": name, "args": skeleton, "parts": [...]}
//   reply header:   {"ok": true, "value": skeleton, "parts": [...]} | {"ok": false, "error": text}
// Long texts and all bytes travel as parts: each is [kind, size, path...],
// kind "t" (UTF-8 text) or "b" (bytes), the path the keys and indices where
// the part sits in the skeleton (empty: the whole value). The page rebuilds
// the value without parsing a 20 MB JSON text, and bytes reach it as a
// Uint8Array.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fw::wire {

using json = nlohmann::json;

// The private path of the page scheme where the relay posts frames.
inline constexpr std::string_view kCallPath = "/__fw/call";
// The header that carries the window's relay token.
inline constexpr const char* kTokenHeader = "X-Fw-Token";

// In-band messages of the relay itself, answered by the window: a press on
// an element marked data-drag-region starts a move, a double press toggles
// maximise.
inline constexpr std::string_view kDragCommand = "__drag";
inline constexpr std::string_view kMaximizeCommand = "__maximize";

// Texts of at least this many bytes travel as parts of a frame.
inline constexpr std::size_t kLongText = 64 * 1024;

struct Message {
  std::string_view origin;
  std::string_view cmd;
  std::string_view args;  // JSON text, may be empty
};
Message split_message(std::string_view msg);

struct Request {
  std::string cmd;
  json args;
};

// Arguments as JSON text; an empty text is an empty object. JSON escapes of
// unpaired surrogates are read as U+FFFD, as the engine's TextEncoder does.
std::optional<json> parse_args(std::string_view text);

// nullopt when the frame is malformed. Given the frame's string, a text part
// at its start keeps that string's buffer instead of a copy.
std::optional<Request> decode_request_frame(std::string_view frame);
std::optional<Request> decode_request_frame(std::string&& frame);
std::string encode_request_frame(std::string_view cmd, const json& args);

// Whether a value must travel as a frame: it holds bytes or a long text.
bool needs_frame(const json& value);

std::string message_ok(const json& value);  // "1" + JSON
std::string message_error(std::string_view error);
std::string message_frame(const json& value);  // "T" + header + "\n" + parts

std::string encode_reply_frame(const json& value);

// A reply frame laid out, to be written where its size says (straight into
// shared memory, without a string of megabytes in between). Points into the
// value, which must outlive it.
class ReplyFrame {
 public:
  explicit ReplyFrame(const json& value);
  ~ReplyFrame();
  std::size_t size() const noexcept;
  void write_to(char* out) const;  // size() bytes, as encode_reply_frame gives them

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
std::string encode_error_frame(std::string_view error);

struct Reply {
  bool ok = false;
  json value;
  std::string error;
};
std::optional<Reply> decode_reply_frame(std::string_view frame);

// Lone surrogate escapes (\uD800..\uDFFF not in a high-low pair) in JSON
// text become \uFFFD, in place: the length does not change.
void repair_surrogate_escapes(char* text, std::size_t size);

}  // namespace fw::wire
