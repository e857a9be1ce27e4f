#pragma once
// Waiting for a started server to accept connections on its loopback port,
// while watching whether it ends first.
#include "servers/server_child.hpp"

#include <chrono>
#include <cstdint>
#include <functional>

namespace calvenor::servers {

struct ReadinessBound {
  int tries = 100;
  std::chrono::milliseconds connect_timeout{100};
  std::chrono::milliseconds pause{200};  // after each failed try, the last one included
};

enum class Readiness { ready, ended, abandoned, timed_out };

struct ReadinessResult {
  Readiness state;
  int status = 0;  // the wait status, for `ended`
};

// One TCP connection to 127.0.0.1:port, closed at once; nothing is sent.
bool port_answers(std::uint16_t port, std::chrono::milliseconds timeout);

// Tries the port at once and then after each pause; a child that ends
// stops the wait at once, and so does `still_wanted` answering false
// (the child was taken from its slot, the program is exiting).
ReadinessResult wait_until_ready(const ExitWatch& child, std::uint16_t port, const ReadinessBound& bound,
                                 const std::function<bool()>& still_wanted);

}  // namespace calvenor::servers
