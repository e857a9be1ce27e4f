#pragma once
// Output bytes to text, read by read: each ill-formed sequence becomes one
// U+FFFD per maximal subpart, and a sequence cut off by the end of a read is
// kept for the next one instead of being replaced.
#include <string>
#include <string_view>

namespace calvenor::terminal {

class Utf8Stream {
 public:
  // The text of `bytes` after what was carried from the last call.
  std::string decode(std::string_view bytes);
  // The end of the output: a sequence still carried is ill-formed.
  std::string finish();

 private:
  std::string carry_;
};

}  // namespace calvenor::terminal
