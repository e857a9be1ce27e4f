/*
 * Keeps the reader from running far ahead of the page: reserve counts a chunk out, acknowledge
 * counts it back, and close ends both the wait in reserve and, through the eventfd, a poll.
 */
#include "terminal/output_gate.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace calvenor::terminal {

OutputGate::OutputGate(std::uint64_t session)
    : session_(session), wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

OutputGate::~OutputGate() {
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

bool OutputGate::reserve() {
  std::unique_lock l(m_);
  // A silent page costs one 500 ms wait per 64 chunks, as the count restarts at 0.
  if (!cv_.wait_for(l, kPatience, [this] { return closed_ || in_flight_ < kWindow; })) in_flight_ = 0;
  if (closed_) return false;
  ++in_flight_;
  return true;
}

void OutputGate::acknowledge() {
  {
    std::lock_guard g(m_);
    // Acknowledgements arriving after that restart must not take the count below 0.
    if (in_flight_ > 0) --in_flight_;
  }
  cv_.notify_all();
}

void OutputGate::close() {
  {
    std::lock_guard g(m_);
    if (closed_) return;
    closed_ = true;
  }
  cv_.notify_all();
  const std::uint64_t one = 1;
  if (wake_fd_ >= 0) (void)!::write(wake_fd_, &one, sizeof one);
}

bool OutputGate::closed() const {
  std::lock_guard g(m_);
  return closed_;
}

}  // namespace calvenor::terminal
