#pragma once
// One session's link between its reader thread and the page: the session
// number every event carries, the count of output chunks the page has not
// yet written into its emulator, and the signal that the session is closed.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace calvenor::terminal {

class OutputGate {
 public:
  // Chunks in flight before the reader waits for the page.
  static constexpr int kWindow = 64;
  // A page that stops answering (its window was closed) holds output back
  // no longer than this; then the reader goes on as if every chunk had been seen.
  static constexpr std::chrono::milliseconds kPatience{500};

  explicit OutputGate(std::uint64_t session);
  ~OutputGate();
  OutputGate(const OutputGate&) = delete;
  OutputGate& operator=(const OutputGate&) = delete;

  std::uint64_t session() const noexcept { return session_; }

  // Reader: waits for room for one more chunk and counts it as sent.
  // False once the session is closed.
  bool reserve();
  // Page: one chunk has been written into the emulator.
  void acknowledge();

  // Ends the reader's wait and makes wake_fd() readable.
  void close();
  bool closed() const;
  // Readable once closed, for the reader's poll.
  int wake_fd() const noexcept { return wake_fd_; }

 private:
  const std::uint64_t session_;
  int wake_fd_ = -1;
  mutable std::mutex m_;
  std::condition_variable cv_;
  int in_flight_ = 0;
  bool closed_ = false;
};

}  // namespace calvenor::terminal
