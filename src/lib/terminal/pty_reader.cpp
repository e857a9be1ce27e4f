#include "terminal/pty_reader.hpp"

#include "terminal/utf8_stream.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace calvenor::terminal {
namespace {

enum class Wait { Data, Timeout, Closed };

// Waits for output or for the gate to close.
Wait wait_readable(int fd, int wake_fd, int timeout_ms) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {wake_fd, POLLIN, 0}};
  while (true) {
    const int r = ::poll(fds, 2, timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return Wait::Closed;
    if (r == 0) return Wait::Timeout;
    if (fds[1].revents) return Wait::Closed;
    return Wait::Data;  // readable, or hung up: the read tells which
  }
}

// Bytes read onto the end of `chunk`; 0 at the end of the output or on failure.
std::size_t read_more(int fd, std::string& chunk) {
  const std::size_t used = chunk.size();
  chunk.resize(kChunkBytes);
  ssize_t n;
  while ((n = ::read(fd, chunk.data() + used, kChunkBytes - used)) < 0 && errno == EINTR) {
  }
  chunk.resize(used + (n > 0 ? std::size_t(n) : 0));
  return n > 0 ? std::size_t(n) : 0;
}

}  // namespace

void read_output(fw::posix::unique_fd reader, std::shared_ptr<OutputGate> gate, TerminalEvents events) {
  Utf8Stream utf8;
  std::string chunk;
  chunk.reserve(kChunkBytes);
  bool open = true;
  auto send = [&](std::string text) {
    if (text.empty()) return true;
    if (!gate->reserve()) return false;
    events.data(gate->session(), std::move(text));
    return true;
  };
  while (open) {
    if (wait_readable(reader.get(), gate->wake_fd(), -1) != Wait::Data) break;
    if (read_more(reader.get(), chunk) == 0) break;
    // Gather what follows closely, so a flood goes out in large chunks.
    const auto deadline = std::chrono::steady_clock::now() + kGatherTime;
    while (chunk.size() < kChunkBytes) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      const Wait w = wait_readable(reader.get(), gate->wake_fd(), int(left.count()));
      if (w == Wait::Timeout) break;
      if (w == Wait::Closed || read_more(reader.get(), chunk) == 0) {
        open = false;
        break;
      }
    }
    if (!send(utf8.decode(chunk))) break;
    chunk.clear();
  }
  send(utf8.finish());
  std::puts("PTY Reader thread finished.");
  std::fflush(stdout);
}

}  // namespace calvenor::terminal
