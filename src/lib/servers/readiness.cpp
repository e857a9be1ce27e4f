/*
 * Waits for a loopback port by alternating single connection attempts with pauses. Each pause is
 * spent waiting on the child's ExitWatch rather than sleeping, so the child's end cuts it short.
 */
#include "servers/readiness.hpp"

#include "framework/posix/unique_fd.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace calvenor::servers {

using std::chrono::milliseconds;

bool port_answers(std::uint16_t port, milliseconds timeout) {
  fw::posix::unique_fd s(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!s) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(s.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return true;
  // On a non-blocking socket EINPROGRESS means the connection is still being made; other errors,
  // such as a refusal, count as no answer.
  if (errno != EINPROGRESS) return false;
  pollfd p{s.get(), POLLOUT, 0};
  int n;
  while ((n = ::poll(&p, 1, int(timeout.count()))) < 0 && errno == EINTR) {
  }
  if (n <= 0) return false;
  int error = 0;
  socklen_t len = sizeof error;
  // A failed connection also wakes the poll, so SO_ERROR decides whether it succeeded.
  return ::getsockopt(s.get(), SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
}

ReadinessResult wait_until_ready(const ExitWatch& child, std::uint16_t port, const ReadinessBound& bound,
                                 const std::function<bool()>& still_wanted) {
  // Short slices, so that an end or an abandonment is seen within one.
  constexpr milliseconds kSlice{50};
  // With the default bound the pauses add up to 100 x 200 ms = 20 s, and connection timeouts can
  // add up to 10 s more.
  for (int i = 0; i < bound.tries; ++i) {
    if (port_answers(port, bound.connect_timeout)) return {Readiness::ready};
    // A 200 ms pause becomes four slices; one of 120 ms would be 50, 50 and 20.
    for (milliseconds left = bound.pause; left > milliseconds{0}; left -= kSlice) {
      if (auto status = child.ended(std::min(left, kSlice))) return {Readiness::ended, *status};
      if (!still_wanted()) return {Readiness::abandoned};
    }
  }
  return {Readiness::timed_out};
}

}  // namespace calvenor::servers
